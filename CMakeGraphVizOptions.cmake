# `cmake --graphviz=layers.dot .` in the build folder: the layers and their links, each layer with
# the check of its includes (<layer>_layer_rule, cmake/Layers.cmake) that runs before it is built.
set(GRAPHVIZ_CUSTOM_TARGETS TRUE)
set(GRAPHVIZ_IGNORE_TARGETS "_autogen$" "_lupdate$" "_lrelease$" "^release_translations$"
                            "_other_files$" "_autogen_timestamp_deps$")
