/* The floor of the SQL Server read figure: plain C on the ODBC API through the same driver
 * (FreeTDS), from the same server and rows, nothing else.
 *
 *   odbcfloor CONNECTION-STRING SQL
 *
 * Connects, runs the SELECT forward-only, fetches every row and reads every column in the C
 * type of its kind, as the program's ODBC layer asks for it: whole numbers as 64-bit integers,
 * floating point as double, dates as timestamps, anything else as UTF-16 text read in pieces
 * to its end. Prints "RESULT ms=<time from connect to the last row> cpu=<processor time of
 * this process meanwhile, in ms> rows=<rows read>".
 */
#include <sql.h>
#include <sqlext.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double clockMs(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void die(SQLSMALLINT type, SQLHANDLE handle, const char *what)
{
    SQLCHAR state[6] = {0}, text[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (handle)
        SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof(text), &length);
    fprintf(stderr, "odbcfloor: %s: %s (%s)\n", what, (const char *)text, (const char *)state);
    exit(1);
}

enum Kind { KIND_TEXT, KIND_INTEGER, KIND_DOUBLE, KIND_TIMESTAMP };

static enum Kind kindOf(SQLSMALLINT type, SQLSMALLINT digits)
{
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
        return KIND_INTEGER;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return digits == 0 ? KIND_INTEGER : KIND_DOUBLE;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return KIND_DOUBLE;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TYPE_DATE:
        return KIND_TIMESTAMP;
    default:
        return KIND_TEXT;
    }
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: odbcfloor CONNECTION-STRING SQL\n");
        return 2;
    }
    const double start = clockMs(CLOCK_MONOTONIC);
    const double startCpu = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        die(0, NULL, "environment");
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        die(SQL_HANDLE_ENV, env, "connection handle");
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, (SQLPOINTER)15, 0);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, NULL, (SQLCHAR *)argv[1], SQL_NTS, NULL, 0, NULL,
                                        SQL_DRIVER_NOPROMPT)))
        die(SQL_HANDLE_DBC, dbc, "connect");
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)))
        die(SQL_HANDLE_DBC, dbc, "statement handle");
    SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_FORWARD_ONLY, 0);
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR *)argv[2], SQL_NTS)))
        die(SQL_HANDLE_STMT, st, "execute");
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(st, &count)) || count <= 0)
        die(SQL_HANDLE_STMT, st, "columns");
    enum Kind kinds[256];
    for (SQLUSMALLINT c = 1; c <= (SQLUSMALLINT)count && c <= 256; ++c) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeCol(st, c, name, sizeof(name), &nameLength, &type, &size,
                                          &digits, &nullable)))
            die(SQL_HANDLE_STMT, st, "describe");
        kinds[c - 1] = kindOf(type, digits);
    }
    const SQLLEN piece = 64 * 1024;
    SQLWCHAR *text = malloc((size_t)piece + 2);
    long long rows = 0, touched = 0;
    SQLRETURN rc;
    while (SQL_SUCCEEDED(rc = SQLFetch(st))) {
        for (SQLUSMALLINT c = 1; c <= (SQLUSMALLINT)count; ++c) {
            SQLLEN indicator = 0;
            switch (kinds[c - 1]) {
            case KIND_INTEGER: {
                SQLBIGINT n = 0;
                rc = SQLGetData(st, c, SQL_C_SBIGINT, &n, sizeof(n), &indicator);
                touched += indicator == SQL_NULL_DATA ? 0 : n;
                break;
            }
            case KIND_DOUBLE: {
                double d = 0;
                rc = SQLGetData(st, c, SQL_C_DOUBLE, &d, sizeof(d), &indicator);
                touched += indicator == SQL_NULL_DATA ? 0 : (long long)d;
                break;
            }
            case KIND_TIMESTAMP: {
                SQL_TIMESTAMP_STRUCT ts;
                rc = SQLGetData(st, c, SQL_C_TYPE_TIMESTAMP, &ts, sizeof(ts), &indicator);
                touched += indicator == SQL_NULL_DATA ? 0 : ts.day;
                break;
            }
            case KIND_TEXT:
                for (;;) {
                    rc = SQLGetData(st, c, SQL_C_WCHAR, text, piece + 2, &indicator);
                    if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA)
                        break;
                    const int more = indicator == SQL_NO_TOTAL || indicator > piece;
                    touched += more ? piece : indicator;
                    if (!more)
                        break;
                }
                if (rc == SQL_NO_DATA)
                    rc = SQL_SUCCESS;
                break;
            }
            if (!SQL_SUCCEEDED(rc))
                die(SQL_HANDLE_STMT, st, "read");
        }
        ++rows;
    }
    if (rc != SQL_NO_DATA)
        die(SQL_HANDLE_STMT, st, "fetch");
    const double ms = clockMs(CLOCK_MONOTONIC) - start;
    const double cpu = clockMs(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
    free(text);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    printf("RESULT ms=%.0f cpu=%.0f rows=%lld touched=%lld\n", ms, cpu, rows, touched & 0xFFFF);
    return 0;
}
