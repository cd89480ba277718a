# Tests of the main window, the options dialog and the file chooser.
add_library(pelgro_windows_testsupport STATIC WindowsTestSupport.cpp)
target_include_directories(pelgro_windows_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pelgro_windows_testsupport
  PUBLIC pelgro_app Qt6::Widgets Qt6::Test GTest::gtest PRIVATE pelgro_options)

pelgro_add_test(test_file_chooser
  SOURCES FileChooserTest.cpp FileChooserSplitterTest.cpp
  LIBS pelgro_ui pelgro_windows_testsupport pelgro_ui_testsupport pelgro_gui_test_main)

pelgro_add_test(test_options_dialog
  SOURCES frmOptionsTest.cpp
  LIBS pelgro_ui pelgro_windows_testsupport pelgro_ui_testsupport pelgro_testsupport
       pelgro_gui_test_main)

pelgro_add_test(test_main_window
  SOURCES frmMainTest.cpp MainWindowFixture.cpp
  LIBS pelgro_ui pelgro_windows_testsupport pelgro_ui_testsupport pelgro_testsupport
       pelgro_gui_test_main)
pelgro_add_test(test_main_window_run
  SOURCES frmMainRunTest.cpp MainWindowFixture.cpp
  LIBS pelgro_ui pelgro_windows_testsupport pelgro_ui_testsupport pelgro_testsupport
       pelgro_gui_test_main)
# The Help menu's page must lie beside the test programs as beside the program.
add_dependencies(test_main_window pelgro_help)
pelgro_add_test(test_check_findings
  SOURCES frmCheckFindingsTest.cpp MainWindowFixture.cpp
  LIBS pelgro_ui pelgro_windows_testsupport pelgro_ui_testsupport pelgro_testsupport
       pelgro_gui_test_main)

pelgro_add_test(test_options_extras
  SOURCES frmOptionsExtrasTest.cpp
  LIBS pelgro_ui pelgro_windows_testsupport pelgro_ui_testsupport pelgro_testsupport
       pelgro_gui_test_main)
pelgro_add_test(test_main_window_extras
  SOURCES frmMainRunExtrasTest.cpp MainWindowFixture.cpp
  LIBS pelgro_ui pelgro_windows_testsupport pelgro_ui_testsupport pelgro_testsupport
       pelgro_gui_test_main)
