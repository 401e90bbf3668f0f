# Installing the game.
#
# The program and its data go where Debian keeps games (<prefix>/games,
# <prefix>/share/games/ash-moors); ASH_INSTALL_BINDIR and ASH_INSTALL_DATADIR move them (for the
# GNU places: -DASH_INSTALL_BINDIR=bin -DASH_INSTALL_DATADIR=share/ash-moors). The desktop
# entry, the icons, the AppStream metadata, the manual page and the documents go to the GNU
# install directories. The Debian package is made from debian/ by dpkg-buildpackage, which
# installs through these rules.
include(GNUInstallDirs)
set(ASH_INSTALL_BINDIR games CACHE STRING "Folder of the installed program, under the prefix")
set(ASH_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/ash-moors
  CACHE STRING "Folder of the installed game data, under the prefix")
set(ASH_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/ash-moors)

# The program looks for its data beside itself, then relative to itself where it was installed,
# then in the data folder of the prefix it was built for.
foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${ASH_INSTALL_${dir}}")
    set(ash_full_${dir} "${ASH_INSTALL_${dir}}")
  else()
    set(ash_full_${dir} "${CMAKE_INSTALL_PREFIX}/${ASH_INSTALL_${dir}}")
  endif()
endforeach()
file(RELATIVE_PATH ash_data_from_program "${ash_full_BINDIR}" "${ash_full_DATADIR}")
target_compile_definitions(ash_core PRIVATE ASH_INSTALLED_DATA="${ash_data_from_program}/"
  ASH_BUILT_FOR_DATA="${ash_full_DATADIR}/")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS ash-moors RUNTIME DESTINATION ${ASH_INSTALL_BINDIR})
file(GLOB ASH_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.png)
install(FILES ${ASH_DATA_FILES} DESTINATION ${ASH_INSTALL_DATADIR})
install(FILES dist/ash-moors.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES data/icons/ash-moors-${size}.png RENAME ash-moors.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The window's own icon, read by the program from its data folder: a relative link to the
# desktop's 64x64 icon (installed as the link it is), so that one file serves both and a moved
# tree keeps it.
if(IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(ash_full_icondir "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps")
else()
  set(ash_full_icondir "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps")
endif()
file(RELATIVE_PATH ash_icon_from_data "${ash_full_DATADIR}/icons" "${ash_full_icondir}/ash-moors.png")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/window-icon)
file(CREATE_LINK ${ash_icon_from_data} ${CMAKE_BINARY_DIR}/window-icon/ash-moors-64.png SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/window-icon/ash-moors-64.png DESTINATION ${ASH_INSTALL_DATADIR}/icons)

# The version goes into the metadata and the manual page; the manual page and the change log
# are installed compressed, as Debian keeps them.
configure_file(dist/ash-moors.metainfo.xml ash-moors.metainfo.xml @ONLY)
configure_file(dist/ash-moors.6 ash-moors.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/ash-moors.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  RENAME example.c_seed_903e6721.ash_moors.metainfo.xml)
foreach(doc ash-moors.6 changelog)
  if(doc STREQUAL changelog)
    set(doc_source ${CMAKE_SOURCE_DIR}/debian/changelog)
  else()
    set(doc_source ${CMAKE_BINARY_DIR}/${doc})
  endif()
  add_custom_command(OUTPUT ${doc}.gz COMMAND gzip -9nc ${doc_source} > ${doc}.gz
    DEPENDS ${doc_source} VERBATIM)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ash-moors.6.gz changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/ash-moors.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The Debian package's own tools install the copyright file and the change log: it turns this off.
option(ASH_INSTALL_DOCS "Install the copyright file and the change log" ON)
if(ASH_INSTALL_DOCS)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz debian/copyright DESTINATION ${ASH_INSTALL_DOCDIR})
endif()
