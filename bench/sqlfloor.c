/* The engine's floor of the database figures: plain C on the SQLite API, nothing else.
 *
 *   sqlfloor list   DB PRAGMAS SQL          prepare/step over the SELECT, every column read
 *   sqlfloor export DB PRAGMAS SQL OUT      the same, each row written as "a|b|c\n" through
 *                                           one buffered stream
 *   sqlfloor sync   COMMON FOLDER N PRAGMAS the transaction types of the database COMMON
 *                                           copied into FOLDER/BENCHCO01..N.db, one prepared
 *                                           upsert each
 *
 * PRAGMAS is the text the program runs on every database it opens, so both sides read the
 * file the same way; the engine is set up as the program sets it up (no statistics of its
 * memory). Prints "RESULT ms=<time from open to the last row or commit>".
 */
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void die(sqlite3 *db, const char *what)
{
    fprintf(stderr, "sqlfloor: %s: %s\n", what, db ? sqlite3_errmsg(db) : "out of memory");
    exit(1);
}

static sqlite3 *openDb(const char *file, const char *pragmas, int flags)
{
    sqlite3 *db = NULL;
    if (sqlite3_open_v2(file, &db, flags, NULL) != SQLITE_OK)
        die(db, file);
    if (pragmas[0] && sqlite3_exec(db, pragmas, NULL, NULL, NULL) != SQLITE_OK)
        die(db, "pragmas");
    return db;
}

/* Reads every row, touching every column as its own kind; writes them when out is given. */
static long long readRows(const char *file, const char *pragmas, const char *sql, FILE *out)
{
    sqlite3 *db = openDb(file, pragmas, SQLITE_OPEN_READONLY);
    sqlite3_stmt *st = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &st, NULL) != SQLITE_OK)
        die(db, "prepare");
    const int n = sqlite3_column_count(st);
    long long rows = 0, touched = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            if (out && c > 0)
                putc_unlocked('|', out);
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                if (out)
                    fprintf(out, "%lld", (long long)sqlite3_column_int64(st, c));
                else
                    touched += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                if (out)
                    fprintf(out, "%.15g", sqlite3_column_double(st, c));
                else
                    touched += (long long)sqlite3_column_double(st, c);
                break;
            case SQLITE_NULL:
                break;
            default: {
                const unsigned char *text = sqlite3_column_text(st, c);
                const int bytes = sqlite3_column_bytes(st, c);
                if (out)
                    fwrite(text, 1, (size_t)bytes, out);
                else
                    touched += bytes + (bytes ? text[0] : 0);
                break;
            }
            }
        }
        if (out)
            putc_unlocked('\n', out);
        ++rows;
    }
    if (rc != SQLITE_DONE)
        die(db, "step");
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (touched == 42)
        fputs("", stderr); /* keeps the reads */
    return rows;
}

typedef struct
{
    char *text[8];
    int bytes[8];
    long long number;
} TxTp;

static char *copyText(sqlite3_stmt *st, int c, int *bytes)
{
    *bytes = sqlite3_column_bytes(st, c);
    char *p = malloc((size_t)*bytes + 1);
    if (!p)
        die(NULL, "copy");
    memcpy(p, sqlite3_column_text(st, c), (size_t)*bytes + 1);
    return p;
}

static int sync(const char *commonFile, const char *folder, int databases, const char *pragmas)
{
    char file[4096];
    const double start = nowMs();
    sqlite3 *common = openDb(commonFile, pragmas, SQLITE_OPEN_READONLY);
    sqlite3_stmt *st = NULL;
    if (sqlite3_prepare_v2(common,
                           "SELECT ModCode, TxTp, TxTpDesc, DrCr, ApplyTax, AllowDiscount, "
                           "AllowGL, TxTpType, NumRange FROM vcSysTxTp WHERE Suite = 'CORVANE' "
                           "ORDER BY ModCode, TxTp",
                           -1, &st, NULL)
        != SQLITE_OK)
        die(common, "prepare");
    TxTp *rows = NULL;
    int count = 0, capacity = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 256;
            rows = realloc(rows, sizeof(TxTp) * (size_t)capacity);
            if (!rows)
                die(NULL, "rows");
        }
        for (int c = 0; c < 8; ++c)
            rows[count].text[c] = copyText(st, c, &rows[count].bytes[c]);
        rows[count].number = sqlite3_column_int64(st, 8);
        ++count;
    }
    sqlite3_finalize(st);
    sqlite3_close(common);

    for (int n = 1; n <= databases; ++n) {
        snprintf(file, sizeof file, "%s/BENCHCO%02d.db", folder, n);
        sqlite3 *db = openDb(file, pragmas, SQLITE_OPEN_READWRITE);
        if (sqlite3_exec(db, "BEGIN", NULL, NULL, NULL) != SQLITE_OK)
            die(db, "begin");
        sqlite3_stmt *up = NULL;
        if (sqlite3_prepare_v2(db,
                               "INSERT INTO SYSTxTp (ModCode, TxTp, TxTpDesc, DrCr, ApplyTax, "
                               "AllowDiscount, AllowGL, TxTpType, DefSeqNo) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                               "ON CONFLICT (ModCode, TxTp) DO UPDATE SET "
                               "TxTpDesc = excluded.TxTpDesc, DrCr = excluded.DrCr, "
                               "ApplyTax = excluded.ApplyTax, "
                               "AllowDiscount = excluded.AllowDiscount, "
                               "AllowGL = excluded.AllowGL, TxTpType = excluded.TxTpType, "
                               "DefSeqNo = excluded.DefSeqNo",
                               -1, &up, NULL)
            != SQLITE_OK)
            die(db, "prepare upsert");
        for (int r = 0; r < count; ++r) {
            for (int c = 0; c < 8; ++c)
                /* Terminated texts, bound as such, as the program binds them: the engine reads
                   them in place for the columns' length checks. */
                sqlite3_bind_text(up, c + 1, rows[r].text[c], -1, SQLITE_STATIC);
            sqlite3_bind_int64(up, 9, rows[r].number);
            if (sqlite3_step(up) != SQLITE_DONE)
                die(db, "upsert");
            sqlite3_reset(up);
        }
        sqlite3_finalize(up);
        if (sqlite3_exec(db, "COMMIT", NULL, NULL, NULL) != SQLITE_OK)
            die(db, "commit");
        sqlite3_close(db);
    }
    printf("RESULT ms=%.0f rows=%d\n", nowMs() - start, count);
    return 0;
}

int main(int argc, char *argv[])
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    if (argc == 5 && strcmp(argv[1], "list") == 0) {
        const double start = nowMs();
        const long long rows = readRows(argv[2], argv[3], argv[4], NULL);
        printf("RESULT ms=%.0f rows=%lld\n", nowMs() - start, rows);
        return 0;
    }
    if (argc == 6 && strcmp(argv[1], "export") == 0) {
        const double start = nowMs();
        FILE *out = fopen(argv[5], "wb");
        if (!out)
            die(NULL, argv[5]);
        static char buffer[1 << 20];
        setvbuf(out, buffer, _IOFBF, sizeof buffer);
        const long long rows = readRows(argv[2], argv[3], argv[4], out);
        if (fclose(out) != 0)
            die(NULL, "write");
        printf("RESULT ms=%.0f rows=%lld\n", nowMs() - start, rows);
        return 0;
    }
    if (argc == 6 && strcmp(argv[1], "sync") == 0)
        return sync(argv[2], argv[3], atoi(argv[4]), argv[5]);
    fputs("usage: sqlfloor list DB PRAGMAS SQL | export DB PRAGMAS SQL OUT"
          " | sync COMMON FOLDER N PRAGMAS\n",
          stderr);
    return 2;
}
