/* The comparison for the whole-process benchmark: what a programmer would
 * write by hand for the same job. It reads an observation file of two-variable
 * records with strtod, forms the normal equations of all fifteen terms (the
 * powers through pow, like the fit), solves and inverts them with LAPACK's
 * packed Cholesky routines and prints three lines: the count, the
 * coefficients and sigma0. No report is written.
 *
 *   lapack_fit FILE
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kTerms = 15, kPacked = kTerms * (kTerms + 1) / 2 };

/* LAPACK's Fortran interface; the trailing length belongs to the character
 * argument. */
extern void dpptrf_(const char* uplo, const int* n, double* ap, int* info, size_t uplo_len);
extern void dpptrs_(const char* uplo, const int* n, const int* nrhs, const double* ap, double* b,
                    const int* ldb, int* info, size_t uplo_len);
extern void dpptri_(const char* uplo, const int* n, double* ap, int* info, size_t uplo_len);

static void design_row(double x, double y, double* a) {
    a[0] = 1.0;
    a[1] = x;
    a[2] = y;
    a[3] = y * x;
    a[4] = x * x;
    a[5] = y * y;
    a[6] = pow(x, 3.0);
    a[7] = pow(y, 3.0);
    a[8] = pow(x, 4.0);
    a[9] = pow(y, 4.0);
    a[10] = pow(x, 5.0);
    a[11] = pow(y, 5.0);
    a[12] = pow(x, 6.0);
    a[13] = pow(y, 6.0);
    a[14] = pow(x, 7.0);
}

/* The next number of a record: strtod skips the blanks, a comma follows. */
static int next_number(char** p, double* value) {
    char* end;
    *value = strtod(*p, &end);
    if (end == *p) return 0;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end == ',') ++end;
    *p = end;
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: lapack_fit FILE\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (in == NULL) {
        perror(argv[1]);
        return 1;
    }
    fseek(in, 0, SEEK_END);
    const long size = ftell(in);
    fseek(in, 0, SEEK_SET);
    char* text = malloc((size_t)size + 1);
    if (text == NULL || fread(text, 1, (size_t)size, in) != (size_t)size) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    fclose(in);
    text[size] = '\0';

    /* The title line, then Iopt (2 is assumed), then the records. */
    char* p = strchr(text, '\n');
    if (p == NULL) return 1;
    p = strchr(p + 1, '\n');
    if (p == NULL) return 1;
    ++p;

    size_t capacity = 4096, n = 0;
    double* obs = malloc(capacity * 3 * sizeof *obs);
    double nm[kPacked] = {0}, nv[kTerms] = {0}, a[kTerms];
    for (;;) {
        double x, y, l;
        if (!next_number(&p, &x) || !next_number(&p, &y) || !next_number(&p, &l)) {
            fprintf(stderr, "bad record %zu\n", n + 1);
            return 1;
        }
        if (x == 999.0) break;
        if (n == capacity) {
            capacity *= 2;
            obs = realloc(obs, capacity * 3 * sizeof *obs);
        }
        obs[3 * n] = x;
        obs[3 * n + 1] = y;
        obs[3 * n + 2] = l;
        ++n;
        design_row(x, y, a);
        /* Upper triangle packed by columns: a(i,j), i <= j, at i + j(j+1)/2. */
        int j = 0;
        for (int k = 0; k < kTerms; ++k) {
            nv[k] += a[k] * l;
            for (int m = 0; m <= k; ++m) nm[j++] += a[m] * a[k];
        }
    }

    const int order = kTerms, one = 1;
    int info = 0;
    dpptrf_("U", &order, nm, &info, 1);
    if (info != 0) {
        fprintf(stderr, "singular (%d)\n", info);
        return 1;
    }
    dpptrs_("U", &order, &one, nm, nv, &order, &info, 1);
    dpptri_("U", &order, nm, &info, 1);

    double sum = 0.0;
    for (size_t o = 0; o < n; ++o) {
        design_row(obs[3 * o], obs[3 * o + 1], a);
        double v = obs[3 * o + 2];
        for (int k = 0; k < kTerms; ++k) v -= a[k] * nv[k];
        sum += v * v;
    }
    const double sigma0 = sqrt(sum / (double)(n - kTerms));

    printf("%zu observations, %d terms\n", n, kTerms);
    for (int k = 0; k < kTerms; ++k) printf("%s%.15g", k ? " " : "", nv[k]);
    printf("\nsigma0 %.15g (sd of A1 %.15g)\n", sigma0, sigma0 * sqrt(nm[0]));
    free(obs);
    free(text);
    return 0;
}
