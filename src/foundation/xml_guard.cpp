#include "foundation/xml_guard.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace {

constexpr TiXmlEncoding kUtf8 = TIXML_ENCODING_UTF8;

// TinyXML's own notions of a blank, a letter and a name.
struct Lexer : TiXmlBase {
    using TiXmlBase::IsAlpha;
    using TiXmlBase::IsWhiteSpace;
    using TiXmlBase::ReadName;
    using TiXmlBase::SkipWhiteSpace;
    using TiXmlBase::StringEqual;
};

// Each Skip moves past one construct, or answers false. The position never passes the terminator.
class Walker {
public:
    explicit Walker(const char* text, int maxDepth = kMaxXmlDepth) : m_at(text), m_maxDepth(maxDepth) {}

    bool SkipRootElement() { return SkipBlanks() && *m_at == '<' && SkipElement(1); }

    // TinyXML ignores a document from the first text outside an element on.
    bool SkipDocument() {
        while (SkipBlanks() && *m_at == '<') {
            if (!SkipMarkup(1)) return false;
        }
        return true;
    }

private:
    bool CountNode() { return ++m_nodes <= kMaxXmlNodes; }
    bool IsAt(const char* token) const { return Lexer::StringEqual(m_at, token, false, kUtf8); }
    bool IsAtIgnoringCase(const char* token) const { return Lexer::StringEqual(m_at, token, true, kUtf8); }

    // False at the end of the text.
    bool SkipBlanks() {
        if (*m_at) m_at = Lexer::SkipWhiteSpace(m_at, kUtf8);
        return *m_at != '\0';
    }

    bool SkipName() {
        const char* end = Lexer::ReadName(m_at, &m_name, kUtf8);
        if (end) m_at = end;
        return end != nullptr;
    }

    // Not strstr, which some runtimes begin by measuring the whole text.
    bool SkipEnclosed(const char* opening, const char* closing) {
        for (m_at += std::strlen(opening); *m_at; ++m_at) {
            if (*m_at != *closing || !IsAt(closing)) continue;
            m_at += std::strlen(closing);
            return true;
        }
        return false;
    }

    // TinyXML reads the digits backwards from the next ';', so a loose reference could hide any markup.
    bool SkipCharacterReference() {
        m_at += std::strlen("&#");
        if (*m_at == 'x') ++m_at;
        m_at += std::strspn(m_at, "0123456789abcdefABCDEF");
        return *m_at == ';';
    }

    // Stops on `end`. A lead byte takes the bytes after it along unseen, be they quotes or brackets.
    bool SkipTextUpTo(char end) {
        while (*m_at != end) {
            if (m_at[0] == '&' && m_at[1] == '#' && !SkipCharacterReference()) return false;
            for (int left = Lexer::utf8ByteTable[static_cast<unsigned char>(*m_at)]; left > 0; --left) {
                if (!*m_at) return false;
                ++m_at;
            }
        }
        return true;
    }

    bool SkipAttribute() {
        if (!CountNode() || !SkipName() || !SkipBlanks() || *m_at != '=') return false;
        ++m_at;
        if (!SkipBlanks()) return false;
        if (*m_at == '"' || *m_at == '\'') {
            if (!SkipTextUpTo(*m_at++)) return false;
            ++m_at;
            return true;
        }
        while (*m_at && *m_at != '/' && *m_at != '>' && !Lexer::IsWhiteSpace(*m_at)) ++m_at;
        return true;
    }

    // Quotes count only in the three attributes that TinyXML knows.
    bool SkipDeclaration() {
        m_at += std::strlen("<?xml");
        while (SkipBlanks()) {
            if (*m_at == '>') return SkipEnclosed("", ">");
            if (IsAtIgnoringCase("version") || IsAtIgnoringCase("encoding") ||
                IsAtIgnoringCase("standalone")) {
                if (!SkipAttribute()) return false;
            } else {
                while (*m_at && *m_at != '>' && !Lexer::IsWhiteSpace(*m_at)) ++m_at;
            }
        }
        return false;
    }

    bool SkipMarkup(int depth) {
        if (!CountNode()) return false;
        if (m_at[1] == '_' || Lexer::IsAlpha(m_at[1], kUtf8)) return SkipElement(depth);
        if (IsAtIgnoringCase("<?xml")) return SkipDeclaration();
        if (IsAt("<!--")) return SkipEnclosed("<!--", "-->");
        if (IsAt("<![CDATA[")) return SkipEnclosed("<![CDATA[", "]]>");
        return SkipEnclosed("<", ">");
    }

    bool SkipElement(int depth) {
        ++m_at;
        if (depth > m_maxDepth || !SkipBlanks() || !SkipName()) return false;
        for (int attributes = 0; SkipBlanks(); ++attributes) {
            if (*m_at == '/') return IsAt("/>") && SkipEnclosed("", "/>");
            if (*m_at == '>') return SkipContent(depth);
            if (attributes == kMaxXmlAttributes || !SkipAttribute()) return false;
        }
        return false;
    }

    // An end tag of another name is left for TinyXML to refuse, which it does at once.
    bool SkipContent(int depth) {
        ++m_at;
        while (SkipBlanks()) {
            if (IsAt("</")) return SkipEnclosed("</", ">");
            const bool skipped = *m_at == '<' ? SkipMarkup(depth + 1) : CountNode() && SkipTextUpTo('<');
            if (!skipped) return false;
        }
        return false;
    }

    const char* m_at;
    int m_maxDepth;
    size_t m_nodes = 0;
    std::string m_name;
};

}  // namespace

bool IsSafeXmlElement(const char* text, int maxDepth) {
    return Walker(text, maxDepth).SkipRootElement();
}

bool IsSafeXmlDocument(const char* text) {
    return Walker(text).SkipDocument();
}

bool IsBlankToXmlReader(const std::string& text) {
    return text.empty() || Lexer::SkipWhiteSpace(text.c_str(), kUtf8) == text.c_str() + text.size();
}
