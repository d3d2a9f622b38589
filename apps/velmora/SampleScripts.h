#pragma once
// The sample database's SQL scripts (examples/sample/schema.sql and data.sql), compiled into the
// command-line host.
extern const char* const SampleSchemaSql;
extern const char* const SampleDataSql;
