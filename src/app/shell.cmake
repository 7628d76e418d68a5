target_sources(korvel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/language.cpp
)
target_sources(korvel_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_about.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_language.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_statusbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_toolbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
)
