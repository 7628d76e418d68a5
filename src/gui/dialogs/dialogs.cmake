target_sources(korvel_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialog_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project_properties_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialog_qt5.cpp
)
