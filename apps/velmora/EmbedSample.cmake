# Writes SampleScripts.cpp: the sample database's scripts as string constants.
file(READ ${SAMPLE_DIR}/schema.sql SCHEMA)
file(READ ${SAMPLE_DIR}/data.sql DATA)
set(CONTENT "// Generated from examples/sample by EmbedSample.cmake.\n#include \"SampleScripts.h\"\n\n")
string(APPEND CONTENT "const char* const SampleSchemaSql = R\"velmora_sql(${SCHEMA})velmora_sql\";\n")
string(APPEND CONTENT "const char* const SampleDataSql = R\"velmora_sql(${DATA})velmora_sql\";\n")
file(WRITE ${OUTPUT} "${CONTENT}")
