# Tests of the main window, the options dialog and the file chooser.
add_library(pelgro_windows_testsupport STATIC WindowsTestSupport.cpp)
target_include_directories(pelgro_windows_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pelgro_windows_testsupport
  PUBLIC pelgro_app Qt6::Widgets GTest::gtest PRIVATE pelgro_options)

pelgro_add_test(test_file_chooser
  SOURCES FileChooserTest.cpp FileChooserSplitterTest.cpp
  LIBS pelgro_ui pelgro_windows_testsupport pelgro_ui_testsupport pelgro_gui_test_main)
