# Compiled-in assets. The pictures work adds the controller picture here.
add_library(glimwick_assets INTERFACE)
