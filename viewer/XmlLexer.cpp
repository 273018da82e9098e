/*
 * Implements XmlLexer::step as a state machine packed into one byte: the low five bits hold a
 * Kind, and the three flag bits say the construct lies in a processing instruction, in a quoted
 * value of a declaration, or in a document type's internal subset. Each call colours one character
 * and returns the next state. When a character ends a construct without belonging to it, the loop
 * dispatches it again in the next state. Comment openers are recognised one character at a time,
 * and recolour tells the caller how many already coloured characters change colour.
 */
#include "XmlLexer.h"

namespace {

enum Kind : quint8 {
    Text,
    Open,      // after "<"
    TagName,   // the name of a start tag
    EndTag,    // after "</", up to ">"
    InTag,     // between the attributes of a tag or a processing instruction
    Attribute, // an attribute's name
    Closing,   // after "/" in a tag or "?" in a processing instruction
    DoubleQuoted,
    SingleQuoted,
    Bang,     // after "<!"
    BangDash, // after "<!-"
    CommentBody,
    CommentDash,     // one "-" inside a comment
    CommentDashDash, // "--" inside a comment
    CdataOpen,       // after "<![", then 5 more states for "CDATA["
    // The kinds run from Text 0 through CdataOpen 14 to CdataBody 20 and PiName 24, all below 32
    // and so inside KindMask; CdataOpen + k means that k letters of CDATA[ have matched.
    CdataBody = CdataOpen + 6,
    CdataBracket,
    CdataBracketBracket,
    Declaration, // <!DOCTYPE …>, <!ENTITY …>
    PiName,      // after "<?"
};

constexpr quint8 KindMask = 0x1f;
// Inside a processing instruction, which "?>" ends.
constexpr quint8 InPi = 0x20;
// A quoted value of a declaration, which returns to the declaration.
constexpr quint8 InDeclaration = 0x40;
// Inside a document type's internal subset, which "]" ends.
constexpr quint8 InSubset = 0x80;

constexpr char cdataOpener[] = "CDATA[";

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

XmlLexer::State XmlLexer::step(State state, char16_t c, Colour* colour, int* recolour)
{
    *recolour = 0;
    // subset carries the subset flag through every state reached inside an internal subset, and
    // ground is the Text state to fall back to, inside it or outside it.
    const quint8 subset = state & InSubset;
    const quint8 ground = Text | subset;
    // A character that ends a construct without belonging to it is read again in the state
    // it leads to; every such path ends in a state that takes the character.
    for (;;) {
        const quint8 kind = state & KindMask;
        switch (kind) {
        case Text:
            if (c == u'<') {
                *colour = Tag;
                return Open | subset;
            }
            // A ] in subset text ends the subset, and the rest up to > is coloured as the
            // declaration.
            if (subset && c == u']') {
                *colour = Tag;
                return Declaration;
            }
            *colour = Plain;
            return state;
        case Open:
            *colour = Tag;
            if (c == u'!')
                return Bang | subset;
            if (c == u'?')
                return PiName | InPi | subset;
            if (c == u'/')
                return EndTag | subset;
            if (c == u'>')
                return ground;
            // A space or a second < right after < means no tag began; the character is read again
            // as text, where a < opens a new tag.
            if (isSpace(c) || c == u'<') {
                state = ground;
                continue;
            }
            return TagName | subset;
        case TagName:
        case PiName:
            if (isSpace(c)) {
                *colour = Plain;
                return InTag | (state & (InPi | InSubset));
            }
            // A processing instruction's name is not ended by >, only by ?.
            if (kind == TagName && c == u'>') {
                *colour = Tag;
                return ground;
            }
            if (c == u'/' || (kind == PiName && c == u'?')) {
                *colour = Tag;
                return Closing | (state & (InPi | InSubset));
            }
            *colour = Tag;
            return state;
        case EndTag:
            *colour = Tag;
            return c == u'>' ? ground : state;
        case Attribute:
            if (c != u'=' && c != u'>' && c != u'/' && c != u'?' && c != u'"' && c != u'\'' &&
                !isSpace(c)) {
                *colour = AttributeName;
                return state;
            }
            state = InTag | (state & (InPi | InSubset));
            continue;
        case InTag: {
            const quint8 flags = state & (InPi | InSubset);
            const bool inPi = state & InPi;
            if (isSpace(c)) {
                *colour = Plain;
                return state;
            }
            // In a processing instruction a > alone does not close it and a / counts as an
            // attribute character; only ? followed by > closes it.
            if (c == u'>' && !inPi) {
                *colour = Tag;
                return ground;
            }
            if ((c == u'/' && !inPi) || (c == u'?' && inPi)) {
                *colour = Tag;
                return Closing | flags;
            }
            if (c == u'"' || c == u'\'') {
                *colour = AttributeValue;
                return (c == u'"' ? DoubleQuoted : SingleQuoted) | flags;
            }
            *colour = AttributeName;
            // An = stays in InTag; any other character starts an attribute name.
            return c == u'=' ? state : Attribute | flags;
        }
        case Closing:
            if (c == u'>') {
                *colour = Tag;
                return ground;
            }
            // A / or ? not followed by > goes back to the space between attributes, and the
            // character is read again there.
            state = InTag | (state & (InPi | InSubset));
            continue;
        case DoubleQuoted:
        case SingleQuoted:
            *colour = AttributeValue;
            if (c != (kind == DoubleQuoted ? u'"' : u'\''))
                return state;
            // Only the Declaration case sets InDeclaration, so a quote opened in a tag returns to
            // InTag.
            if (state & InDeclaration)
                return Declaration | subset;
            return InTag | (state & (InPi | InSubset));
        case Bang:
            *colour = Tag;
            if (c == u'-')
                return BangDash | subset;
            if (c == u'[')
                return CdataOpen | subset;
            state = Declaration | subset;
            continue;
        case BangDash:
            if (c == u'-') {
                *colour = Comment;
                *recolour = 3;
                return CommentBody | subset;
            }
            state = Declaration | subset;
            continue;
        case CommentBody:
        case CommentDash:
        case CommentDashDash:
            *colour = Comment;
            if (c == u'-')
                return (kind == CommentBody ? CommentDash : CommentDashDash) | subset;
            if (c == u'>' && kind == CommentDashDash)
                return ground;
            return CommentBody | subset;
        case CdataBody:
            *colour = Plain;
            return (c == u']' ? CdataBracket : CdataBody) | subset;
        case CdataBracket:
            *colour = Plain;
            return (c == u']' ? CdataBracketBracket : CdataBody) | subset;
        case CdataBracketBracket:
            if (c == u'>') {
                *colour = Tag;
                *recolour = 2;
                return ground;
            }
            *colour = Plain;
            return (c == u']' ? CdataBracketBracket : CdataBody) | subset;
        case Declaration:
            if (c == u'"' || c == u'\'') {
                *colour = AttributeValue;
                return (c == u'"' ? DoubleQuoted : SingleQuoted) | InDeclaration | subset;
            }
            *colour = Tag;
            if (c == u'>')
                return ground;
            // [ opens the internal subset only outside one; inside a subset it is an ordinary
            // declaration character.
            if (c == u'[' && !subset)
                return Text | InSubset;
            return state;
        default:
            // Kinds 25 to 31 fit the mask but name no state.
            if (kind < CdataOpen || kind >= CdataBody) {
                // Not a state this lexer makes: start over rather than guess.
                state = Text;
                continue;
            }
            if (c == char16_t(cdataOpener[kind - CdataOpen])) {
                *colour = Tag;
                return quint8(kind + 1) | subset;
            }
            // A letter that breaks CDATA[ turns the construct into a declaration, and the
            // character is read again there.
            state = Declaration | subset;
            continue;
        }
    }
}
