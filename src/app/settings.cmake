target_sources(korvel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autosave_file.cpp
)
target_sources(korvel_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/main_window_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_properties.cpp
)
