# Every header of src/ compiles on its own: one generated source per header that includes
# it (twice, for its guard) and nothing else, built without precompiled headers or unity
# batches. Target kyr_header_check, not part of "all"; scripts/test.sh builds it.
file(GLOB_RECURSE kyr_check_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h)
set(kyr_check_units)
foreach(header IN LISTS kyr_check_headers)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${header})
  string(MAKE_C_IDENTIFIER ${relative} id)
  set(unit ${CMAKE_BINARY_DIR}/header_check/${id}.cpp)
  set(content "#include \"${relative}\"\n#include \"${relative}\"\n")
  set(old "")
  if(EXISTS ${unit})
    file(READ ${unit} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${unit} "${content}")
  endif()
  list(APPEND kyr_check_units ${unit})
endforeach()

add_library(kyr_header_check OBJECT EXCLUDE_FROM_ALL ${kyr_check_units})
target_include_directories(kyr_header_check PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kyr_header_check PRIVATE Qt6::Widgets Qt6::Network Qt6::SerialPort Qt6::Charts Qt6::Xml
                      PkgConfig::QRCODEGEN)
target_compile_definitions(kyr_header_check PRIVATE QT_NO_KEYWORDS)
# Plain compiles (no sanitizer code to generate): only whether each header stands alone.
set_property(TARGET kyr_header_check PROPERTY COMPILE_OPTIONS -g0 -Wall -Wextra -Wno-unused-parameter)
set_target_properties(kyr_header_check PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF
                      DISABLE_PRECOMPILE_HEADERS ON)
