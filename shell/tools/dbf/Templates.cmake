# The built-in DBF templates (empty dBase III tables the exports write out and
# fill) as resources ":/dbf/<NAME>.dbf", and the codec the exports open them with.
qt_add_resources(tarvo_shell dbf_templates PREFIX /dbf BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/PROTOKOL.dbf
    ${CMAKE_CURRENT_LIST_DIR}/PROTALB.dbf
    ${CMAKE_CURRENT_LIST_DIR}/REKRUT_CL.dbf
    ${CMAKE_CURRENT_LIST_DIR}/DN_EXPORT.dbf
    ${CMAKE_CURRENT_LIST_DIR}/DN_EXPORT_KAND.dbf
    ${CMAKE_CURRENT_LIST_DIR}/PKOBP_PRZELEW.dbf
    ${CMAKE_CURRENT_LIST_DIR}/CHRG_LISTYP.dbf)
target_link_libraries(tarvo_shell PUBLIC tarvo_platform_dbf)
