# Warnings for our own targets; third-party headers come in as system includes.
function(vellumor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)  # GCC 12 reports false positives inside std::string
endfunction()

# The sanitizers' instrumentation makes GCC 12 see uninitialised std::optional members where
# there are none.
if(VELLUMOR_SANITIZE)
  add_compile_options(-Wno-maybe-uninitialized)
endif()
