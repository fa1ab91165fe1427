# SPDX-License-Identifier: MIT
# Run by CTest (cmake -P): installs BUILD_DIR into WORK_DIR/prefix, checks
# what the package holds, then builds CLIENT_DIR against it and runs it.
# Any failure stops with FATAL_ERROR, which fails the test.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})

# Public headers are there, the library's internal ones are not.
foreach(header xgeo.h model/XGeoBase.h xml/XmlLoader.h core/XFileStream.h)
  if(NOT EXISTS ${prefix}/include/xgeo/${header})
    message(FATAL_ERROR "public header not installed: ${header}")
  endif()
endforeach()
foreach(header core/XEndian.h core/XFileManager.h core/XPath.h core/XText.h formats/XMifMidRead.h)
  if(EXISTS ${prefix}/include/xgeo/${header})
    message(FATAL_ERROR "internal header installed: ${header}")
  endif()
endforeach()

# The exported targets carry none of this build's own flags.
file(GLOB_RECURSE exports ${prefix}/*/xgeoTargets*.cmake)
if(NOT exports)
  message(FATAL_ERROR "no xgeoTargets.cmake under ${prefix}")
endif()
foreach(export IN LISTS exports)
  file(READ ${export} text)
  foreach(flag -Werror -Wall -fsanitize -ffp-contract xgeo_warnings)
    string(FIND "${text}" "${flag}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${export} exports the build-only ${flag}")
    endif()
  endforeach()
endforeach()

set(client_build ${WORK_DIR}/client-build)
run("client configure" ${CMAKE_COMMAND} -S ${CLIENT_DIR} -B ${client_build}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${CONFIG}
  -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON "-DCMAKE_CXX_FLAGS=${CLIENT_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${CLIENT_FLAGS}")
# The package found is the one just installed, not this build tree.
file(STRINGS ${client_build}/CMakeCache.txt found REGEX "^xgeo_DIR:")
string(FIND "${found}" "${prefix}/" at)
if(NOT at GREATER -1)
  message(FATAL_ERROR "xgeo found elsewhere than ${prefix}: ${found}")
endif()
run("client build" ${CMAKE_COMMAND} --build ${client_build} --config ${CONFIG})

file(GLOB_RECURSE client ${client_build}/xgeo_client ${client_build}/xgeo_client.exe)
if(NOT client)
  message(FATAL_ERROR "client program not built in ${client_build}")
endif()
list(GET client 0 client)
run("client run" ${client})
if(NOT run_output STREQUAL "L93 700000.00 6600000.00 2\n")
  message(FATAL_ERROR "unexpected client output: '${run_output}'")
endif()
