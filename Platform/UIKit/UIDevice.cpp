#include "Platform/UIKit/UIDevice.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <openssl/evp.h>

UIDevice* UIDevice::currentDevice()
{
    static UIDevice device;
    return &device;
}

std::string UIDevice::identifierForVendor() const
{
    std::string machine;
    std::ifstream("/etc/machine-id") >> machine;
    if (machine.empty())
        return std::string();
    // Hashed with a name of ours, so the machine's own identifier is never
    // handed out.
    const std::string input = "Velmo identifier for vendor:" + machine;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) || length < 16)
        return std::string();
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x40); // version 4 layout
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
    char text[37];
    char* p = text;
    for (int i = 0; i < 16; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *p++ = '-';
        std::snprintf(p, 3, "%02X", digest[i]);
        p += 2;
    }
    return std::string(text, 36);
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
