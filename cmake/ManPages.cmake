# SPDX-License-Identifier: MIT
# The man pages of the two programs, made from their reference pages in
# docs/programs/ by pandoc at build time (target tarvo_man_pages, part of
# "all") and installed in share/man/man1, compressed as Debian wants them,
# so that "man TarvoPairing" works after cmake --install. Without pandoc the
# programs build as before, with no man page; TARVO_MAN_PAGES lists the
# pages the build makes (uncompressed, for man -l).
find_program(PANDOC_EXECUTABLE pandoc)
find_program(GZIP_EXECUTABLE gzip)
set(TARVO_MAN_PAGES)
set(installed_pages)
if(PANDOC_EXECUTABLE AND GZIP_EXECUTABLE)
  set(man_dir ${PROJECT_BINARY_DIR}/man)
  foreach(program TarvoPairing TarvoMover)
    set(page ${man_dir}/${program}.1)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
      COMMAND ${PANDOC_EXECUTABLE} --standalone --to man
              ${PROJECT_SOURCE_DIR}/docs/programs/${program}.md --output ${page}
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/programs/${program}.md
      COMMENT "Page de manuel ${program}.1"
      VERBATIM)
    # -n: no name or time in the header, the same bytes at every build.
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${GZIP_EXECUTABLE} -9 -n -f -k ${page}
      DEPENDS ${page}
      VERBATIM)
    list(APPEND TARVO_MAN_PAGES ${page})
    list(APPEND installed_pages ${page}.gz)
  endforeach()
  add_custom_target(tarvo_man_pages ALL DEPENDS ${TARVO_MAN_PAGES} ${installed_pages})
  install(FILES ${installed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "pandoc absent : pas de pages de manuel (scripts/install-deps.sh oracles)")
endif()
