add_executable(korvel-batch
  ${CMAKE_CURRENT_LIST_DIR}/batch_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_cli.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_project.cpp
)
target_link_libraries(korvel-batch PRIVATE korvel_core)
# Beside the editor, in the build tree as in the installation.
set_target_properties(korvel-batch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_options(korvel-batch PRIVATE -Wall -Wextra)
install(TARGETS korvel-batch DESTINATION bin)
