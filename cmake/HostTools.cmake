# A cross build (Windows) cannot run the build-time generators it would build itself, so it
# takes them from a native build of the same source: VARNOXEL_HOST_BUILD names that build's
# folder, in which `cmake --build <it> --target varnoxel-wavedata varnoxel-factory-bank
# varnoxel-artwork` has run (make windows does both). The generators make the same files from
# the same source on every platform.
set(VARNOXEL_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "Native build folder holding the generators")

foreach(tool varnoxel-wavedata varnoxel-factory-bank varnoxel-artwork)
  set(location ${VARNOXEL_HOST_BUILD}/bin/${tool})
  if(NOT EXISTS ${location})
    message(FATAL_ERROR "${location} is missing: build the native generators first "
                        "(cmake --build ${VARNOXEL_HOST_BUILD} --target ${tool}), or set VARNOXEL_HOST_BUILD.")
  endif()
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${location})
endforeach()

# The installation's data files, as tools/wavedata and tools/factory-bank make them.
set(VARNOXEL_WAVEDATA_FILE ${VARNOXEL_OUT_DIR}/Varnoxel.dlx)
add_custom_command(
  OUTPUT ${VARNOXEL_WAVEDATA_FILE}
  COMMAND varnoxel-wavedata ${VARNOXEL_WAVEDATA_FILE}
  DEPENDS ${VARNOXEL_HOST_BUILD}/bin/varnoxel-wavedata
  COMMENT "Generating Varnoxel.dlx"
  VERBATIM)
add_custom_target(varnoxel-wavedata-file ALL DEPENDS ${VARNOXEL_WAVEDATA_FILE})

set(VARNOXEL_FACTORY_BANK_SOURCE ${PROJECT_SOURCE_DIR}/resources/factory-bank/factory-bank.txt)
set(VARNOXEL_FACTORY_BANK_FILE ${VARNOXEL_OUT_DIR}/VarnoxelDefault.vxb)
add_custom_command(
  OUTPUT ${VARNOXEL_FACTORY_BANK_FILE}
  COMMAND varnoxel-factory-bank ${VARNOXEL_FACTORY_BANK_SOURCE} ${VARNOXEL_FACTORY_BANK_FILE}
  DEPENDS ${VARNOXEL_HOST_BUILD}/bin/varnoxel-factory-bank ${VARNOXEL_FACTORY_BANK_SOURCE}
  COMMENT "Generating VarnoxelDefault.vxb"
  VERBATIM)
add_custom_target(varnoxel-factory-bank-file ALL DEPENDS ${VARNOXEL_FACTORY_BANK_FILE})
