#include "Platform/UIKit/UIDevice.h"

#include <cctype>

UIDevice* UIDevice::currentDevice()
{
    static UIDevice device;
    return &device;
}

int NSStringCompareNumeric(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i]));
        const bool db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db)
        {
            // Compare the digit runs as numbers of any length.
            while (i < a.size() && a[i] == '0' && i + 1 < a.size() &&
                   std::isdigit(static_cast<unsigned char>(a[i + 1])))
                ++i;
            while (j < b.size() && b[j] == '0' && j + 1 < b.size() &&
                   std::isdigit(static_cast<unsigned char>(b[j + 1])))
                ++j;
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            const int c = a.compare(i, ei - i, b, j, ej - j);
            if (c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
