# Sanitizer builds. address means AddressSanitizer with UndefinedBehaviorSanitizer; thread is
# ThreadSanitizer on its own (the two cannot be combined).
#
# -fsanitize=undefined leaves out float-cast-overflow, the check that reports a float converted to
# an integer type that cannot hold it (a NaN or a negative position turned into an index). Host
# data reaches exactly such conversions, so the sanitizer builds add it.
set(MORVANE_UNDEFINED_CHECKS undefined,float-cast-overflow)

if(MORVANE_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,${MORVANE_UNDEFINED_CHECKS} -fno-omit-frame-pointer
                        -fno-sanitize-recover=${MORVANE_UNDEFINED_CHECKS})
    add_link_options(-fsanitize=address,${MORVANE_UNDEFINED_CHECKS})
elseif(MORVANE_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT MORVANE_SANITIZE STREQUAL "")
    message(FATAL_ERROR "MORVANE_SANITIZE must be empty, 'address' or 'thread', not '${MORVANE_SANITIZE}'")
endif()
