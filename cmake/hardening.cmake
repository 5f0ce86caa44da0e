# Debian's hardening flags for the programs a package ships: stack protector, fortified libc
# calls, format-string errors, read-only relocations bound at start-up, position-independent
# executables. Taken from dpkg-buildflags (hardening=+all) when it is there, so the build follows
# the distribution's policy; the same set written out otherwise. The optimisation and debug flags
# it names are left to the build type. Sanitizer and fuzzing builds do without: _FORTIFY_SOURCE
# needs optimisation and both instrument the code anyway.
option(SKELMAR_HARDENING "Build with Debian's hardening flags" ON)
if(NOT SKELMAR_HARDENING OR SKELMAR_SANITIZE OR SKELMAR_FUZZ OR EMSCRIPTEN)
  return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(_hardening_compile "")
set(_hardening_link "")
if(DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      set(DPKG_BUILDFLAGS "")
      break()
    endif()
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    list(FILTER _flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
    if(kind STREQUAL "LDFLAGS")
      list(APPEND _hardening_link ${_flags})
    else()
      list(APPEND _hardening_compile ${_flags})
    endif()
  endforeach()
endif()
if(NOT DPKG_BUILDFLAGS)
  set(_hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  set(_hardening_link -Wl,-z,relro -Wl,-z,now)
endif()
add_compile_options(${_hardening_compile})
add_link_options(${_hardening_link})

# Position-independent executables, whatever the compiler's default (Debian's gcc builds them
# anyway). Static libraries stay -fPIE rather than -fPIC: the interpreter's calls inside a
# library are not made interposable. Shared libraries get -fPIC from CMake.
set(_not_shared "$<NOT:$<IN_LIST:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY;MODULE_LIBRARY>>")
add_compile_options("$<${_not_shared}:-fPIE>")
add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")
message(STATUS "Hardening flags: ${_hardening_compile} ${_hardening_link} -fPIE -pie")
