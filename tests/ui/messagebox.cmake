# tests of the message box and control helpers
