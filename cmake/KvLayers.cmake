# The layering of the libraries, checked when the project is configured: no library reaches
# (directly or through others) a library of a layer above it, and the model libraries reach no
# widgets. A link that breaks a rule fails the configure with the path that breaks it.
#
#   kit, no widgets    kv_forms_core kv_db kv_rtf kv_gis kv_office
#   kit, widgets       kv_forms_widgets kv_gis_views
#   map                kv_map (no widgets), kv_map_widgets
#   data               kv_data (no widgets)
#   app services       kv_app
#   reports            kv_reports kv_officereports kv_mapreports kv_appcommon
#   windows            kv_ui (the data-aware grid kv_dbgrid, which the report editors share, links
#                      only the kit's widgets)
#   composition root   kv_appmodule and the program (they bind the main window)

set(KV_LAYER_WIDGETS Qt6::Widgets Qt6::PrintSupport kv_forms_widgets kv_gis_views kv_map_widgets)
set(KV_LAYER_REPORTS kv_reports kv_officereports kv_mapreports kv_appcommon)
set(KV_LAYER_PROGRAM kv_map kv_map_widgets kv_data kv_app ${KV_LAYER_REPORTS} kv_ui kv_appmodule)

# The libraries NAME links, directly or through others (generator expressions unwrapped).
function(kv_link_closure name out)
    set(seen)
    set(queue ${name})
    while(queue)
        list(POP_FRONT queue current)
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(alias ${current} ALIASED_TARGET)
        if(alias)
            set(current ${alias})
        endif()
        get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link MATCHES "^\\$<" OR link IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${link})
            list(APPEND queue ${link})
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configure when TARGET reaches any of the libraries after FORBIDDEN.
function(kv_forbid_links target)
    cmake_parse_arguments(KV "" "" "FORBIDDEN" ${ARGN})
    kv_link_closure(${target} reached)
    foreach(forbidden IN LISTS KV_FORBIDDEN)
        if(forbidden IN_LIST reached)
            message(FATAL_ERROR "layering: ${target} links ${forbidden}, a layer above it")
        endif()
    endforeach()
endfunction()

function(kv_check_layers)
    foreach(kit kv_forms_core kv_db kv_rtf kv_gis kv_office)
        kv_forbid_links(${kit} FORBIDDEN ${KV_LAYER_WIDGETS} ${KV_LAYER_PROGRAM})
    endforeach()
    foreach(kit kv_forms_widgets kv_gis_views kv_dbgrid)
        kv_forbid_links(${kit} FORBIDDEN ${KV_LAYER_PROGRAM})
    endforeach()
    kv_forbid_links(kv_map FORBIDDEN ${KV_LAYER_WIDGETS} kv_data kv_app ${KV_LAYER_REPORTS} kv_ui kv_appmodule)
    kv_forbid_links(kv_map_widgets FORBIDDEN kv_data kv_app ${KV_LAYER_REPORTS} kv_ui kv_appmodule)
    kv_forbid_links(kv_data FORBIDDEN ${KV_LAYER_WIDGETS} kv_app ${KV_LAYER_REPORTS} kv_ui kv_appmodule)
    kv_forbid_links(kv_app FORBIDDEN ${KV_LAYER_REPORTS} kv_ui kv_appmodule)
    foreach(reports ${KV_LAYER_REPORTS})
        kv_forbid_links(${reports} FORBIDDEN kv_ui kv_appmodule)
    endforeach()
    # The report framework is no window: the preview and the editors are the map reports'.
    kv_forbid_links(kv_reports FORBIDDEN ${KV_LAYER_WIDGETS})
    kv_forbid_links(kv_ui FORBIDDEN kv_appmodule)
endfunction()
