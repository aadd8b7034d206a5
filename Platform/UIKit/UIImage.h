#pragma once
// Images read from PNG files: their size in points (pixels divided by the
// scale the file name's "@2x" or "@3x" gives) and their pixels, 8-bit RGBA
// with rows top to bottom.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIImage
{
public:
    // Null when the file is missing or is no PNG image.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);

    double width() const { return m_Width / m_Scale; }
    double height() const { return m_Height / m_Scale; }
    double scale() const { return m_Scale; }
    int pixelWidth() const { return m_Width; }
    int pixelHeight() const { return m_Height; }
    const std::vector<uint8_t>& pixels() const { return m_Pixels; }
    const std::string& path() const { return m_Path; }

private:
    int m_Width = 0;
    int m_Height = 0;
    double m_Scale = 1;
    std::vector<uint8_t> m_Pixels;
    std::string m_Path;
};
