# SPDX-License-Identifier: MIT
# The man pages of the two programs, made from their reference pages in
# docs/programs/ by pandoc at build time (target tarvo_man_pages, part of
# "all") and installed in share/man/man1, so that "man TarvoPairing" works
# after cmake --install. Without pandoc the programs build as before, with
# no man page; TARVO_MAN_PAGES lists the pages the build makes.
find_program(PANDOC_EXECUTABLE pandoc)
set(TARVO_MAN_PAGES)
if(PANDOC_EXECUTABLE)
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
    list(APPEND TARVO_MAN_PAGES ${page})
  endforeach()
  add_custom_target(tarvo_man_pages ALL DEPENDS ${TARVO_MAN_PAGES})
  install(FILES ${TARVO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "pandoc absent : pas de pages de manuel (scripts/install-deps.sh oracles)")
endif()
