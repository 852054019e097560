# The plug-in folder, its installation into a folder that hosts scan without being told, and the
# Debian package that installs it there.

# Everything an installation holds, built into ${VARNOXEL_OUT_DIR} (build/Varnoxel/).
add_custom_target(varnoxel-folder)
add_dependencies(varnoxel-folder Varnoxel varnoxel-wavedata-file varnoxel-factory-bank-file)
# The standalone program and its desktop files, which every installation holds beside the
# plug-in (standalone/CMakeLists.txt).
if(TARGET varnoxel)
  add_dependencies(varnoxel-folder varnoxel varnoxel-desktop-files)
endif()

# One folder under <prefix>/lib/vst: /usr/lib/vst for the package, /usr/local/lib/vst for
# make install-system. Both are in the default search path of Ardour and of the other Linux
# hosts. "lib", not the multiarch library folder: hosts look in lib/vst.
set(VARNOXEL_INSTALL_FOLDER lib/vst/Varnoxel)
# Installing and packaging need the folder only; callers build varnoxel-folder first (make
# install-system, make package), so the install step does not build every tool and test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
install(TARGETS Varnoxel LIBRARY DESTINATION ${VARNOXEL_INSTALL_FOLDER})
install(FILES ${VARNOXEL_OUT_DIR}/Varnoxel.dlx ${VARNOXEL_OUT_DIR}/VarnoxelDefault.vxb
        DESTINATION ${VARNOXEL_INSTALL_FOLDER})

# The LV2 bundle under <prefix>/lib/lv2, where LV2 hosts look by default (built by
# varnoxel-lv2-folder, which make install-system and make package build too).
if(TARGET varnoxel-lv2)  # Linux builds with the editor
  set(VARNOXEL_LV2_INSTALL_FOLDER lib/lv2/Varnoxel.lv2)
  install(TARGETS varnoxel-lv2 LIBRARY DESTINATION ${VARNOXEL_LV2_INSTALL_FOLDER})
  install(FILES ${VARNOXEL_LV2_DIR}/manifest.ttl ${VARNOXEL_LV2_DIR}/Varnoxel.ttl ${VARNOXEL_LV2_DIR}/VarnoxelUI.ttl
                ${VARNOXEL_LV2_DIR}/presets.ttl ${VARNOXEL_LV2_DIR}/Varnoxel.dlx ${VARNOXEL_LV2_DIR}/VarnoxelDefault.vxb
          DESTINATION ${VARNOXEL_LV2_INSTALL_FOLDER})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnoxel)
set(CPACK_PACKAGE_VENDOR QRT)
set(CPACK_PACKAGE_CONTACT "Varnoxel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "polyphonic synthesizer: VST 2 and LV2 instrument plug-in and JACK program")
set(CPACK_PACKAGE_DESCRIPTION
    "Three oscillators over stored waveforms, 34 proc functions, a resonant filter, detuned copies,\n\
flanger, chorus and two echoes; 64 parameters, a bank of 256 programs and patch evolution.\n\
Installs the plug-in folder /usr/lib/vst/Varnoxel, which Linux VST 2 hosts scan by default,\n\
the LV2 bundle /usr/lib/lv2/Varnoxel.lv2, which LV2 hosts scan by default, and the standalone\n\
JACK program varnoxel with its desktop entry.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # varnoxel_1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The library's dependencies as dpkg-shlibdeps finds them (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The file buttons use the desktop's dialog when no fs.so is installed; the panel's text wants
# a sans-serif font.
# The standalone program plays through a JACK server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity | kdialog, fonts-dejavu-core, jackd")
include(CPack)
