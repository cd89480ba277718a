# Standard, warnings and Qt strictness shared by every target of the project.
add_library(pelgro_options INTERFACE)
target_compile_features(pelgro_options INTERFACE cxx_std_20)
target_compile_options(pelgro_options INTERFACE
  -Wall
  -Wextra
  -Wshadow
  -Wnon-virtual-dtor
  -Woverloaded-virtual
  -Wconversion
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>
)
target_compile_definitions(pelgro_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  PELGRO_VERSION_STRING="${PROJECT_VERSION}"
)
if(PELGRO_WERROR)
  target_compile_options(pelgro_options INTERFACE -Werror)
endif()
if(PELGRO_SANITIZE)
  target_compile_options(pelgro_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(pelgro_options INTERFACE -fsanitize=address,undefined)
  # The sanitizers' instrumentation makes GCC's flow analysis report moved-from Qt strings
  # inside std::variant as maybe uninitialized; the normal build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(pelgro_options INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
if(PELGRO_TSAN)
  target_compile_options(pelgro_options INTERFACE -fsanitize=thread)
  target_link_options(pelgro_options INTERFACE -fsanitize=thread)
endif()

# pelgro_add_test(NAME SOURCES a.cpp b.cpp LIBS lib... [QT])
# One GoogleTest executable registered with ctest; QT marks a Qt Test executable instead.
function(pelgro_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} pelgro_options)
  if(T_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "PELGRO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
          "PELGRO_BINARY_DIR=${PROJECT_BINARY_DIR}" ${T_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()
