#include "metadata/QuickRating.h"

#include <QVarLengthArray>

#include <optional>

namespace quorl::QuickRating
{

namespace
{

constexpr QByteArrayView kXmpNamespace("http://ns.adobe.com/xap/1.0/");
constexpr QByteArrayView kXmlNamespace("http://www.w3.org/XML/1998/namespace");
constexpr QByteArrayView kXmlnsNamespace("http://www.w3.org/2000/xmlns/");
constexpr QByteArrayView kRating("Rating");

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool hasLineSpace(QByteArrayView text)
{
    for (char c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            return true;
    }
    return false;
}

// A qualified name: a local name, or prefix:local.
struct Name {
    QByteArrayView prefix, local, qualified;
};

// The reader stops at the first thing it cannot vouch for (unsure), or at the end of the text (absent: an
// XML reader that runs out of text mid-way reports an error and no rating either).
class Reader
{
public:
    explicit Reader(QByteArrayView text)
        : m_p(text.data())
        , m_end(text.data() + text.size())
    {
    }

    // Reads on to the end: a file may hold the rating more than once, and the last one is its value.
    Result read()
    {
        if (startsWith("<?xml") && m_end - m_p > 5 && (isSpace(m_p[5]) || m_p[5] == '?') && !declaration())
            return stopped();
        bool rootSeen = false;
        for (;;) {
            if (!text(m_open.isEmpty()))
                return stopped();
            if (m_end - m_p < 2) {
                m_stop = Outcome::absent;
                return stopped();
            }
            bool ok = false;
            switch (m_p[1]) {
            case '?':
                ok = instruction();
                break;
            case '!':
                ok = fail(); // comments, CDATA, DTDs
                break;
            case '/':
                ok = endTag();
                break;
            default:
                // A second root element ends the document with an error.
                ok = !(rootSeen && m_open.isEmpty()) ? startTag() : fail();
                rootSeen = true;
                break;
            }
            if (!ok)
                return stopped();
        }
    }

private:
    struct Binding {
        QByteArrayView prefix, uri; // an empty prefix binds the default namespace
        qsizetype depth;
    };

    struct Attribute {
        Name name;
        QByteArrayView uri, value;
    };

    // Where the reading ended: at the end of the text (the XML reader, whether the text ended well or too
    // soon, has then seen every rating found here, the last of them its value), or at something unsure.
    Result stopped() const
    {
        if (m_stop == Outcome::absent && m_value)
            return {Outcome::found, *m_value};
        return {m_stop, {}};
    }

    bool fail(Outcome outcome = Outcome::unsure)
    {
        m_stop = outcome;
        return false;
    }

    // False, and absent, at the end of the text.
    bool more() { return m_p != m_end || fail(Outcome::absent); }

    bool expect(char c)
    {
        if (!more())
            return false;
        if (*m_p != c)
            return fail();
        ++m_p;
        return true;
    }

    bool skipSpace()
    {
        const char *start = m_p;
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
        return m_p != start;
    }

    bool startsWith(QByteArrayView text) const
    {
        return m_end - m_p >= text.size() && QByteArrayView(m_p, text.size()) == text;
    }

    // One character of text, attribute value or instruction that every XML reader takes as it is: no
    // control characters, no C1 controls, neither of the two non-characters XML forbids.
    bool plainCharacter()
    {
        const auto c = uchar(*m_p);
        if ((c < 0x20 && !isSpace(char(c))) || c == 0x7f)
            return fail();
        if (c == 0xc2 && m_end - m_p >= 2 && uchar(m_p[1]) < 0xa0)
            return fail();
        if (c == 0xef && m_end - m_p >= 3 && uchar(m_p[1]) == 0xbf && uchar(m_p[2]) >= 0xbe)
            return fail();
        ++m_p;
        return true;
    }

    // A qualified name of ASCII name characters.
    bool name(Name *n)
    {
        const char *start = m_p;
        auto part = [this] {
            if (!more())
                return false;
            if (!isNameStart(*m_p))
                return fail();
            while (m_p != m_end && isNameChar(*m_p))
                ++m_p;
            return true;
        };
        if (!part())
            return false;
        if (m_p != m_end && *m_p == ':') {
            n->prefix = QByteArrayView(start, m_p - start);
            const char *local = ++m_p;
            if (!part())
                return false;
            n->local = QByteArrayView(local, m_p - local);
        } else {
            n->prefix = {};
            n->local = QByteArrayView(start, m_p - start);
        }
        n->qualified = QByteArrayView(start, m_p - start);
        // A colon more, or a character beyond ASCII names.
        return m_p == m_end || isSpace(*m_p) || *m_p == '=' || *m_p == '/' || *m_p == '>' || *m_p == '?' || fail();
    }

    bool quoted(QByteArrayView *value)
    {
        if (!more())
            return false;
        const char quote = *m_p;
        if (quote != '"' && quote != '\'')
            return fail();
        const char *start = ++m_p;
        for (;;) {
            if (!more())
                return false;
            if (*m_p == quote)
                break;
            if (*m_p == '<' || *m_p == '&' || !plainCharacter())
                return fail();
        }
        *value = QByteArrayView(start, m_p++ - start);
        return true;
    }

    // Plain character data up to a '<' (left unread) or the end; for element content, no carriage
    // returns either (the reader changes them).
    bool characters(bool content)
    {
        const char *start = m_p;
        while (m_p != m_end && *m_p != '<') {
            if (*m_p == '&' || (content && *m_p == '\r'))
                return fail();
            if (*m_p == '>' && m_p - start >= 2 && m_p[-1] == ']' && m_p[-2] == ']')
                return fail();
            if (!plainCharacter())
                return false;
        }
        return true;
    }

    // Text between tags; outside the root element only white space.
    bool text(bool outside)
    {
        if (!outside)
            return characters(false);
        skipSpace();
        return m_p == m_end || *m_p == '<' || fail();
    }

    // The XML declaration, only in its plain forms.
    bool declaration()
    {
        m_p += 5; // "<?xml"
        QByteArrayView v;
        auto value = [&] {
            skipSpace();
            if (!expect('='))
                return false;
            skipSpace();
            return quoted(&v);
        };
        if (!skipSpace() || !startsWith("version"))
            return fail();
        m_p += 7;
        if (!value())
            return false;
        if (v != "1.0")
            return fail();
        bool spaced = skipSpace();
        if (spaced && startsWith("encoding")) {
            m_p += 8;
            if (!value())
                return false;
            if (v.compare("UTF-8", Qt::CaseInsensitive) != 0)
                return fail();
            spaced = skipSpace();
        }
        if (spaced && startsWith("standalone")) {
            m_p += 10;
            if (!value())
                return false;
            if (v != "yes" && v != "no")
                return fail();
            skipSpace();
        }
        return expect('?') && expect('>');
    }

    // A processing instruction (an xpacket wrapper), whose text nothing reads.
    bool instruction()
    {
        m_p += 2; // "<?"
        Name target;
        if (!name(&target))
            return false;
        if (!target.prefix.isEmpty() || target.local.size() < 3
            || target.local.first(3).compare("xml", Qt::CaseInsensitive) == 0)
            return fail();
        if (!skipSpace())
            return expect('?') && expect('>');
        while (!startsWith("?>")) {
            if (!more() || !plainCharacter())
                return false;
        }
        m_p += 2;
        return true;
    }

    // The namespace a prefix stands for where the reader is; an undeclared prefix is not namespace-correct.
    bool namespaceOf(QByteArrayView prefix, QByteArrayView *uri)
    {
        if (prefix == "xml") {
            *uri = kXmlNamespace;
            return true;
        }
        for (qsizetype i = m_bindings.size() - 1; i >= 0; --i) {
            if (m_bindings[i].prefix == prefix) {
                *uri = m_bindings[i].uri;
                return true;
            }
        }
        *uri = {};
        return prefix.isEmpty() || fail();
    }

    // A start tag, its declarations and attributes; m_value is set when it holds the rating or is the
    // rating element.
    bool startTag()
    {
        ++m_p; // '<'
        Name element;
        if (!name(&element))
            return false;
        if (element.prefix == "xml" || element.prefix == "xmlns")
            return fail();
        const qsizetype depth = m_open.size() + 1;
        const qsizetype ownBindings = m_bindings.size();
        QVarLengthArray<Attribute, 32> attributes;
        bool selfClosing = false;
        for (;;) {
            const bool spaced = skipSpace();
            if (!more())
                return false;
            if (*m_p == '>') {
                ++m_p;
                break;
            }
            if (*m_p == '/') {
                ++m_p;
                if (!expect('>'))
                    return false;
                selfClosing = true;
                break;
            }
            Name n;
            QByteArrayView value;
            if (!spaced)
                return fail();
            if (!name(&n))
                return false;
            skipSpace();
            if (!expect('='))
                return false;
            skipSpace();
            if (!quoted(&value))
                return false;
            const bool declaresDefault = n.prefix.isEmpty() && n.local == "xmlns";
            if (!declaresDefault && n.prefix != "xmlns") {
                attributes.append({n, {}, value});
                continue;
            }
            const QByteArrayView prefix = declaresDefault ? QByteArrayView() : n.local;
            if (prefix == "xml" || prefix == "xmlns" || (!declaresDefault && value.isEmpty()) || hasLineSpace(value)
                || value == kXmlNamespace || value == kXmlnsNamespace)
                return fail();
            for (qsizetype i = ownBindings; i < m_bindings.size(); ++i) {
                if (m_bindings[i].prefix == prefix)
                    return fail();
            }
            m_bindings.append({prefix, value, depth});
        }

        QByteArrayView elementNamespace;
        if (!namespaceOf(element.prefix, &elementNamespace))
            return false;
        for (qsizetype i = 0; i < attributes.size(); ++i) {
            Attribute &a = attributes[i];
            if (!a.name.prefix.isEmpty() && !namespaceOf(a.name.prefix, &a.uri))
                return false;
            for (qsizetype j = 0; j < i; ++j) {
                const Attribute &b = attributes[j];
                if (b.name.qualified == a.name.qualified || (b.name.local == a.name.local && b.uri == a.uri))
                    return fail(); // an attribute given twice
            }
        }
        for (const Attribute &a : attributes) {
            if (a.uri == kXmpNamespace && a.name.local == kRating) {
                if (hasLineSpace(a.value))
                    return fail(); // the reader turns these into spaces
                m_value = a.value;
                break;
            }
        }

        if (elementNamespace == kXmpNamespace && element.local == kRating) {
            // Its content is read here, end tag included; a rating whose end tag is cut off counts for
            // nothing, as with the XML reader.
            if (selfClosing) {
                m_value = QByteArrayView("");
                m_bindings.resize(ownBindings);
                return true;
            }
            const char *start = m_p;
            if (!characters(true))
                return false;
            const QByteArrayView content(start, m_p - start);
            if (!expect('<') || !expect('/'))
                return false;
            Name end;
            if (!name(&end))
                return false;
            if (end.qualified != element.qualified)
                return fail();
            skipSpace();
            if (!expect('>'))
                return false;
            m_value = content;
            m_bindings.resize(ownBindings);
            return true;
        }

        if (selfClosing)
            m_bindings.resize(ownBindings);
        else
            m_open.append(element.qualified);
        return true;
    }

    bool endTag()
    {
        m_p += 2; // "</"
        Name n;
        if (!name(&n))
            return false;
        skipSpace();
        if (!expect('>'))
            return false;
        if (m_open.isEmpty() || m_open.last() != n.qualified)
            return fail();
        m_open.removeLast();
        while (!m_bindings.isEmpty() && m_bindings.last().depth > m_open.size())
            m_bindings.removeLast();
        return true;
    }

    const char *m_p;
    const char *m_end;
    Outcome m_stop = Outcome::unsure;
    std::optional<QByteArrayView> m_value;
    QVarLengthArray<Binding, 16> m_bindings;
    QVarLengthArray<QByteArrayView, 16> m_open;
};

} // namespace

Result find(QByteArrayView utf8)
{
    // An XML reader cannot find a name that is not in the text: no character reference makes one.
    if (!utf8.contains(kRating))
        return {Outcome::absent, {}};
    return Reader(utf8).read();
}

} // namespace quorl::QuickRating
