# tests of the settings store, shared services and error reporting
