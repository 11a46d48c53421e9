#include "filter/response.h"

#include <cmath>

void filtercmul(const double a[2], const double b[2], double out[2])
{
    const double re = a[0] * b[0] - a[1] * b[1];
    const double im = a[0] * b[1] + a[1] * b[0];
    out[0] = re;
    out[1] = im;
}

double filterresponse(const filtercascade* cascade, double f, double fs)
{
    const double w = 2.0 * M_PI * f / fs;
    double product[2] = {1.0, 0.0};
    for (int i = 0; i < cascade->nsections; ++i) {
        const filtersection& section = cascade->sections[i];
        double n[2] = {0.0, 0.0};
        double d[2] = {0.0, 0.0};
        for (int k = 0; k < section.ncoef; ++k) {
            const double c = std::cos(k * w);
            const double s = std::sin(k * w);
            n[0] += section.num[k] * c;
            n[1] += section.num[k] * s;
            d[0] += section.den[k] * c;
            d[1] += section.den[k] * s;
        }
        const double nn = std::hypot(n[0], n[1]);
        const double dd = std::hypot(d[0], d[1]);
        if (nn == 0.0 || dd == 0.0)
            return 0.0;
        // N / D = N conj(D) / |D|^2
        const double dconj[2] = {d[0] / (dd * dd), -d[1] / (dd * dd)};
        double ratio[2];
        filtercmul(n, dconj, ratio);
        filtercmul(product, ratio, product);
    }
    return std::hypot(product[0], product[1]);
}
