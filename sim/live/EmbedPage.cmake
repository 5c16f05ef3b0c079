# Writes the page into a C++ source as one raw string literal.
file(READ ${INPUT} content)
string(FIND "${content}" ")tavrin-page\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the literal's closing delimiter")
endif()
file(WRITE ${OUTPUT} "namespace sim {\nextern const char* const pageHTML;\nconst char* const pageHTML = R\"tavrin-page(${content})tavrin-page\";\n}\n")
