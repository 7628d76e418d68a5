add_executable(korvel-batch
  ${CMAKE_CURRENT_LIST_DIR}/batch_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_cli.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_progress.cpp
)
target_link_libraries(korvel-batch PRIVATE korvel_core)
target_compile_options(korvel-batch PRIVATE -Wall -Wextra)
install(TARGETS korvel-batch DESTINATION bin)
