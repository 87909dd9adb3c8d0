/*
 * Runs the header's one printing template into a string or into a counter, so that both functions
 * agree on every byte.
 */
#include "host/meeting/xml_print.h"

namespace XmlPrint {
namespace {

// Offers just the two appends that the template uses; C strings and strings arrive as views.
class ByteCount {
public:
    ByteCount& operator+=(std::string_view text) {
        m_bytes += text.size();
        return *this;
    }
    ByteCount& operator+=(char) {
        ++m_bytes;
        return *this;
    }
    size_t Bytes() const { return m_bytes; }

private:
    size_t m_bytes = 0;
};

}  // namespace

std::string Printed(const TiXmlElement& element) {
    std::string text;
    AppendElement(text, element);
    return text;
}

size_t PrintedBytes(const TiXmlElement& element) {
    ByteCount count;
    AppendElement(count, element);
    return count.Bytes();
}

}  // namespace XmlPrint
