# tests of the settings store, shared services and error reporting
pelgro_add_test(test_settings
  SOURCES settings/basSettingsTest.cpp settings/IniDocumentTest.cpp
  LIBS pelgro_app pelgro_testsupport)
# The test compares the built-in default address with the value the build chose.
target_compile_definitions(test_settings PRIVATE
  PELGRO_DEFAULT_ERROR_EMAIL="${PELGRO_DEFAULT_ERROR_EMAIL}")
pelgro_add_test(test_services
  SOURCES services/basFuncsTest.cpp services/PathDisplayTest.cpp services/basGeneralTest.cpp
  LIBS pelgro_app pelgro_testsupport)
pelgro_add_test(test_error_report
  SOURCES errors/clsAppLogTest.cpp errors/ReportErrorTest.cpp errors/ErrorMailTest.cpp
  LIBS pelgro_app)
target_compile_definitions(test_error_report PRIVATE
  PELGRO_SMTP_SINK_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/errors/smtp_sink.py")
