# tests of the settings store, shared services and error reporting
pelgro_add_test(test_settings
  SOURCES settings/basSettingsTest.cpp
  LIBS pelgro_app)
# The test compares the built-in default address with the value the build chose.
target_compile_definitions(test_settings PRIVATE
  PELGRO_DEFAULT_ERROR_EMAIL="${PELGRO_DEFAULT_ERROR_EMAIL}")
pelgro_add_test(test_services
  SOURCES services/basFuncsTest.cpp services/PathDisplayTest.cpp
  LIBS pelgro_app)
