# Sanitizer builds. address means AddressSanitizer with UndefinedBehaviorSanitizer; thread is
# ThreadSanitizer on its own (the two cannot be combined).
if(MORVANE_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(MORVANE_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT MORVANE_SANITIZE STREQUAL "")
    message(FATAL_ERROR "MORVANE_SANITIZE must be empty, 'address' or 'thread', not '${MORVANE_SANITIZE}'")
endif()
