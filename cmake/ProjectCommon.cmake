# One INTERFACE target carries the language standard, the Qt strictness defines and
# the warnings; every target of the project links it.
add_library(suite_common INTERFACE)
target_compile_features(suite_common INTERFACE cxx_std_20)
target_compile_definitions(suite_common INTERFACE
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)
target_compile_options(suite_common INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wcast-qual
  -Wno-missing-field-initializers)

# SUITE_SANITIZE: every target under AddressSanitizer and UndefinedBehaviorSanitizer (g++ or clang).
# SUITE_FUZZ (clang only): the same, plus libFuzzer coverage in every target and the fuzz_<name>
# programmes of tests/fuzz.
option(SUITE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SUITE_FUZZ "Build the libFuzzer harnesses (clang)" OFF)
if(SUITE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "SUITE_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()
# gcc's "undefined" leaves out float-cast-overflow (clang's has it), so a double too large for its integer
# is named on its own, and must be named in -fno-sanitize-recover too for the finding to end the test.
if(SUITE_SANITIZE OR SUITE_FUZZ)
  target_compile_options(suite_common INTERFACE -fsanitize=address,undefined,float-cast-overflow
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(suite_common INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(SUITE_FUZZ)
  target_compile_options(suite_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

# suite_files_containing(<out> <regex> <file>...): the files among <file>... with a line that matches <regex>.
function(suite_files_containing out regex)
  set(found)
  foreach(file ${ARGN})
    file(STRINGS ${file} lines REGEX "${regex}")
    if(lines)
      list(APPEND found ${file})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# suite_library(<name> [OBJECT] SOURCES ... LIBS ...): a static library of one src/ folder; OBJECT: its objects
# alone, for libraries that share them ($<TARGET_OBJECTS:name> among their sources).
# Each class's meta-object code is an object of its own (AUTOMOC puts a whole library's into one object, so a
# programme that used one window of a library took every window of it, with the libraries they call).
function(suite_library name)
  cmake_parse_arguments(ARG "OBJECT" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC suite_common ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  set(headers ${ARG_SOURCES})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  list(TRANSFORM headers PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${headers})
  suite_files_containing(meta_headers "Q_OBJECT|Q_GADGET|Q_NAMESPACE" ${headers})
  if(meta_headers)
    qt_wrap_cpp(meta_sources ${meta_headers} TARGET ${name})
    target_sources(${name} PRIVATE ${meta_sources})
  endif()
endfunction()

# suite_programme_link(<target> <programme>): linked as programme <programme> is, so that its modules run in
# it: only the shared libraries its own code calls are loaded (--as-needed; gcc drops it from its defaults in a
# sanitizer build, so it is given here), its symbols are exported, and its soname is the programme's, the name
# its modules ask for (suite_module).
function(suite_programme_link target programme)
  target_link_options(${target} PRIVATE -Wl,--as-needed -Wl,-soname,${programme})
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()

# suite_programme(<name> SOURCES main.cpp LIBS ... MODULES ...): a programme. Its code (main.cpp alone with
# LIBS) is the shared library <name>_programme.so; the executable <name> is the launcher (src/launcher), which
# reads the font configuration while it loads that library and then runs its main. The library loads only the
# shared libraries its own code calls: what only a module uses is loaded with the module. Its soname is the
# programme's name, and its exported symbols are written as a stand-in library (cmake/host_stub.py) that its
# modules link against, so that they take from the suite's libraries only what the programme lacks.
# <name>_modules builds the modules.
function(suite_programme name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;MODULES" ${ARGN})
  set(library ${name}_programme)
  add_library(${library} SHARED ${ARG_SOURCES})
  target_link_libraries(${library} PRIVATE ${ARG_LIBS})
  # Its own calls stay inside it (no look-up through the symbol table at every call).
  target_link_options(${library} PRIVATE -Wl,--as-needed -Wl,-soname,${name} -Wl,-Bsymbolic-functions)
  set_target_properties(${library} PROPERTIES PREFIX "" NO_SONAME ON LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  add_executable(${name} $<TARGET_OBJECTS:programme_launcher>)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE suite_common PkgConfig::FONTCONFIG ${CMAKE_DL_LIBS} Threads::Threads)
  # The programme's start-up finds the launcher's wait for the font configuration by name.
  target_link_options(${name} PRIVATE -Wl,--export-dynamic-symbol=suite_wait_for_font_configuration)
  add_dependencies(${name} ${library})
  suite_host_stub_path(stub ${name})
  add_custom_command(OUTPUT ${stub}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/hosts
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/host_stub.py ${CMAKE_READELF} $<TARGET_FILE:${library}>
            ${stub}.s
    COMMAND ${CMAKE_CXX_COMPILER} -shared -nostdlib -o ${stub} ${stub}.s -Wl,-soname,${name}
    DEPENDS ${library} ${PROJECT_SOURCE_DIR}/cmake/host_stub.py
    COMMENT "Stand-in of ${name} for its modules"
    VERBATIM)
  add_custom_target(${name}_host DEPENDS ${stub})
  add_custom_target(${name}_modules)
  if(ARG_MODULES)
    add_dependencies(${name}_modules ${ARG_MODULES})
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION .)
  install(TARGETS ${library} LIBRARY DESTINATION .)
endfunction()

# suite_painted_pictures(<target> <name> PREFIX <resource prefix> PICTURES <file>... SOURCES <painter source>...
#   [DEFINITIONS <definition>...]): pictures a programme shows at start, painted at build time and built into
# <target> as resources "<prefix>/<file>". The painter (<name>_painter, from SOURCES with a main) runs on the
# offscreen platform and writes every file of PICTURES into the folder it is given. The start reads them with
# the PNG reader alone (app::readPng) instead of painting them, and for text loading fonts, beside the main
# window's first layout.
function(suite_painted_pictures target name)
  cmake_parse_arguments(ARG "" "PREFIX" "PICTURES;SOURCES;DEFINITIONS" ${ARGN})
  set(painter ${name}_painter)
  add_executable(${painter} ${ARG_SOURCES})
  target_include_directories(${painter} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${painter} PRIVATE ${ARG_DEFINITIONS})
  target_link_libraries(${painter} PRIVATE suite_common Qt6::Gui)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(files)
  foreach(picture ${ARG_PICTURES})
    list(APPEND files ${folder}/${picture})
  endforeach()
  add_custom_command(OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${painter}> ${folder}
    DEPENDS ${painter}
    COMMENT "Painting the pictures of ${name}"
    VERBATIM)
  qt_add_resources(${target} ${name} PREFIX ${ARG_PREFIX} BASE ${folder} FILES ${files})
endfunction()

# suite_banner(<target> <programme> <source>): the programme's banner, `<programme>::bannerImage()` of <source>
# (declared in src/<programme>/startup/Banner.h), painted at build time into <target> as ":/<programme>/banner.png".
function(suite_banner target programme source)
  suite_painted_pictures(${target} ${programme}_banner PREFIX /${programme} PICTURES banner.png
    SOURCES ${source} ${PROJECT_SOURCE_DIR}/cmake/BannerPainter.cpp
    DEFINITIONS BANNER_NAMESPACE=${programme} BANNER_HEADER="${programme}/startup/Banner.h")
endfunction()

# The stand-in library of programme <programme> (see suite_programme).
function(suite_host_stub_path out programme)
  set(${out} ${PROJECT_BINARY_DIR}/hosts/lib${programme}_host.so PARENT_SCOPE)
endfunction()

# suite_module(<name> HOST <programme> SOURCES ... LIBS ...): a part of <programme> loaded on first use
# (app::modules), written beside the executables as <name>.so, where the programme looks for it. Linked
# against the programme's stand-in first, it holds only the objects of LIBS that the programme lacks; the
# rest it finds in the running programme. Its soname need of <programme> is met by the programme itself.
function(suite_module name)
  cmake_parse_arguments(ARG "" "HOST" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_HOST)
    message(FATAL_ERROR "suite_module(${name}): HOST <programme> is needed")
  endif()
  suite_host_stub_path(stub ${ARG_HOST})
  add_library(${name} MODULE ${ARG_SOURCES})
  # The stand-in is taken whether or not the objects before it call it (--as-needed would drop it, and with it
  # the programme's symbols, before the libraries are searched).
  target_link_libraries(${name} PRIVATE suite_common -Wl,--no-as-needed ${stub} -Wl,--as-needed ${ARG_LIBS})
  target_link_options(${name} PRIVATE -Wl,--as-needed)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  add_dependencies(${name} ${ARG_HOST}_host)
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    LINK_DEPENDS ${stub})
  install(TARGETS ${name} LIBRARY DESTINATION .)
endfunction()

# Compile and link settings of a test's code: fixture folders come from compile definitions, never from the
# working directory.
function(suite_test_settings target)
  target_link_libraries(${target} PRIVATE suite_common ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# suite_test_objects(<name> SOURCES ... LIBS ...): a test's code compiled once as an object library, for tests
# that are the same code linked against other libraries (suite_test(... SOURCES $<TARGET_OBJECTS:name> ...)).
function(suite_test_objects name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  suite_test_settings(${name} ${ARG_LIBS})
endfunction()

# suite_test(<name> SOURCES ... LIBS ...): one test executable registered with CTest.
function(suite_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  suite_test_settings(${name} ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  # Windows are tried on the smallest screen the programmes must fit: 1024 x 768.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/screens/1024x768.json;LC_ALL=C.UTF-8")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# Adds src/<dir> (and tests/<dir>) when the folder has its CMakeLists.txt.
macro(suite_add_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()

# Adds every immediate sub-folder that has a CMakeLists.txt (tests/, tests/support, bench/ ...).
macro(suite_add_subdirs)
  file(GLOB _suite_children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_child ${_suite_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# All sources of the calling folder and its sub-folders that have no CMakeLists.txt of their own.
function(suite_glob_sources out)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(_kept)
  foreach(_f ${_all})
    get_filename_component(_d ${_f} DIRECTORY)
    set(_owned FALSE)
    while(_d)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
        set(_owned TRUE)
      endif()
      get_filename_component(_d ${_d} DIRECTORY)
    endwhile()
    if(NOT _owned)
      list(APPEND _kept ${_f})
    endif()
  endforeach()
  set(${out} ${_kept} PARENT_SCOPE)
endfunction()

# suite_shared_library_soname(<var> <library file>): the soname of a shared library (what dlopen is given so
# that it finds the same library the system loader would), read from its dynamic section.
function(suite_shared_library_soname var library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^\n ]+)" found "${dump}")
  if(failed OR NOT found)
    message(FATAL_ERROR "no soname found in ${library}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
