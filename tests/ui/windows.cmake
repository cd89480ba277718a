# tests of the main window, options dialog and file chooser
