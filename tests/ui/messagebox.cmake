# Tests of the message box and the control helpers, and the support shared by GUI tests.

# MessageBoxAnswerer: answers message boxes that the code under test opens.
add_library(pelgro_ui_testsupport STATIC MessageBoxAnswerer.cpp)
target_include_directories(pelgro_ui_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pelgro_ui_testsupport PUBLIC pelgro_ui Qt6::Test PRIVATE pelgro_options)

# main() for GoogleTest executables that need a QApplication: add it to LIBS of
# pelgro_add_test (an object library, so its main() is always linked in).
add_library(pelgro_gui_test_main OBJECT GuiTestMain.cpp)
target_link_libraries(pelgro_gui_test_main PUBLIC Qt6::Widgets GTest::gtest PRIVATE pelgro_options)

pelgro_add_test(test_message_box
  SOURCES frmMessageBoxTest.cpp MessageBoxLayoutTest.cpp MessageBoxIconsTest.cpp
          MessageSoundsTest.cpp
  LIBS pelgro_ui pelgro_ui_testsupport pelgro_gui_test_main)
pelgro_add_test(test_controls
  SOURCES clsControlsTest.cpp ControlColoursTest.cpp
  LIBS pelgro_ui Qt6::Test pelgro_gui_test_main)
pelgro_add_test(test_gui_prompts
  SOURCES GuiPromptsTest.cpp MessageBoxAnswererTest.cpp
  LIBS pelgro_ui pelgro_ui_testsupport pelgro_gui_test_main)
