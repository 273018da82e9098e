/*
 * Builds the program's help in two forms from one set of tables. usage() lays the path note,
 * option, format and exit-status entries out as plain text no wider than 79 columns. manPage()
 * writes the same entries, plus the summary and each check's rule list, as a roff man page.
 * table() and paragraph() do the plain layout through wrapped(), and roffList(), roffRules() and
 * roffTerm() escape text through roff(). Nothing keeps state, so the two public calls can come in
 * any order.
 */
#include "CommandLineHelp.h"

#include "brex/BusinessRule.h"
#include "refs/ReferenceRule.h"
#include "validation/DiagnosticRule.h"

#include <QStringList>

namespace {

// Both members point at UTF-8 literals and are turned into QString with fromUtf8 where they are
// used.
struct Entry
{
    const char* term;
    const char* text;
};

// Used only in the man page's NAME line, after the program name and a roff minus.
const char summary[] =
    "проверка модулей данных и модулей публикаций ГОСТ Р 2.621-2024 по схемам XSD";

// Shared by both forms: a paragraph of its own in usage() and part of DESCRIPTION in manPage().
const char pathNote[] =
    "ПУТЬ — XML-документ или папка с XML-документами (вложенные папки просматриваются только с "
    "--recursive). По схеме проверяется любой документ, который её называет "
    "(xsi:noNamespaceSchemaLocation), каков бы ни был его корневой элемент; документ, который "
    "схему не называет и не является модулем данных (dmodule) или публикации (pm), считается "
    "непроверенным, а не несоответствующим.";

// The term of an option is the option and its value's name, separated by one space.
const Entry options[] = {
    {"--schemas ПАПКА", "папка со схемами XSD; по умолчанию data_schemas рядом с программой"},
    {"--catalog ФАЙЛ",
     "каталог XML (OASIS), по которому полный адрес схемы из документа, а также адреса, по "
     "которым схема включает и импортирует другие схемы, сопоставляются файлам (записи system, "
     "uri, rewriteSystem, rewriteURI, delegate…, nextCatalog — как их читает libxml2); можно "
     "указать несколько раз. Без него берутся каталоги из XML_CATALOG_FILES. То, чего каталог не "
     "сопоставляет, ищется по имени файла в папке схем"},
    {"--recursive", "(или -r) проверять и документы во всех вложенных папках; папка, в которую "
                    "ведут две ссылки или ссылка по кругу, просматривается один раз; модули для "
                    "ссылок и BREX ищутся во всём дереве"},
    {"--report ФАЙЛ.xlsx", "сохранить отчёт Excel о проверке"},
    {"--format ВИД", "вид вывода: text (по умолчанию), json, junit или sarif"},
    {"--messages ЯЗЫК",
     "язык сообщений в выводе: russian (по умолчанию) или original — тексты анализатора XML "
     "без перевода; отчёт Excel всегда на русском"},
    {"--output ФАЙЛ",
     "записать вывод в файл, а не в стандартный вывод; файл появляется целиком или не "
     "появляется вовсе; файл, который проверка читает (документ, схема, BREX), не "
     "перезаписывается; /dev/null, /dev/stdout и каналы принимаются как есть"},
    {"--jobs N",
     "сколько документов проверять одновременно, от 1 до 256 (по умолчанию — по числу ядер)"},
    {"--shard K/N",
     "проверить только K-ю из N частей: каждый N-й документ упорядоченного списка, начиная с "
     "K-го, — параллельные задания CI делят между собой одну большую папку; имена наборов JUnit "
     "и прогонов SARIF у частей разные"},
    {"--max-findings N",
     "сколько замечаний одного правила показывать в одном документе (по умолчанию 1000); "
     "остальные считаются, но не перечисляются: «ещё N нарушений правила R не показаны»; "
     "0 — показывать все"},
    {"--timeout СЕКУНДЫ",
     "сколько секунд может идти проверка одного документа, от 1 до 86400 (по умолчанию 60); "
     "документ, проверка которого не уложилась в это время, считается непроверенным и не "
     "соответствующим схеме"},
    {"--brex",
     "проверять и бизнес-правила: каждый документ — по модулю BREX, который он называет в "
     "brexDmRef, и по модулям BREX, на которых тот построен; BREX ищется в папке документа, "
     "затем в папках --brex-dir"},
    {"--brex-dir ПАПКА", "папка с модулями BREX (можно указать несколько раз); включает --brex"},
    {"--brex-missing error|warn",
     "что делать с документом, BREX которого (или BREX его цепочки) нет ни в одной из папок: "
     "error (по умолчанию) — документ не соответствует бизнес-правилам, ведь они не применены; "
     "warn — только предупредить"},
    {"--sns normal|strict|lenient",
     "как сверять коды модуля данных с SNS из BREX (snsRules), когда BREX не описывает уровень "
     "под описанным родителем: normal (по умолчанию) — допустим только нулевой код, strict — "
     "никакой, lenient — любой"},
    {"--refs",
     "проверять и ссылки: модули данных (dmRef) и публикации (pmRef), на которые ссылается "
     "документ, есть в его папке, в папках других проверяемых документов или в папках "
     "--refs-dir (по имени файла DMC-…/PMC-…, без учёта "
     "регистра, или по идентификатору в самом файле), а фрагмент, названный referredFragment, "
     "есть в таком модуле; файлы иллюстраций и мультимедиа, названные "
     "сущностями в infoEntityIdent, есть рядом с документом или в папках --refs-dir; элементы, "
     "на id которых ссылается документ, в нём есть"},
    {"--refs-dir ПАПКА",
     "папка, где искать модули и файлы, на которые ссылаются документы (можно указать несколько "
     "раз); включает --refs"},
    {"--checks СПИСОК",
     "какие проверки делать, через запятую: schema (схема), rules (бизнес-правила, как "
     "--brex), refs (ссылки, как --refs); например, --checks rules,refs проверяет бизнес-правила "
     "и ссылки без проверки по схеме. По умолчанию — схема и то, что включают --brex и --refs"},
    {"--no-cache", "не брать готовые схемы из кэша и не сохранять их в кэш (кэш — папка zorvane в "
                   "$XDG_CACHE_HOME или ~/.cache)"},
};

// The terms are the values --format takes, printed in bold in the man page like option names.
const Entry formats[] = {
    {"text",
     "строка итога о каждом документе и его замечания строками «путь:строка:столбец: уровень: "
     "сообщение» (замечания схемы) и «путь:строка:столбец: уровень: [ПРАВИЛО] текст» (нарушения "
     "бизнес-правил, ненайденные ссылки); затем замечания о самой проверке (правило BREX, "
     "которое не выполнить) и последняя строка — итоги"},
    {"json",
     "объект JSON в строке на каждый документ: path, schema, conforms (соответствует ли документ "
     "всем сделанным проверкам), errors, structureError, summary, checks (для каждой проверки — "
     "schema, rules, refs — status: pass, fail или not-checked, errors, reason — почему "
     "документ не проверен, sources — применённые BREX) и findings — все замечания всех "
     "проверок, у каждого check, rule (идентификатор правила: правило BREX, ref-dm, xsd…), level, "
     "line, column, message, messageOriginal и related (связанные места: file, line, role — "
     "declaration, rule или target); последняя строка — totals: documents, conforming, "
     "nonConforming, errors по проверкам и runFindings — замечания о самой проверке"},
    {"junit",
     "JUnit XML для систем CI: тест на документ (имя — путь относительно общей папки "
     "документов, класс — файл схемы); failure — у документа, который не прошёл какую-либо "
     "проверку, с числом ошибок каждой проверки в message; error — у документа, который не "
     "удалось проверить; замечания о самой проверке — в system-err набора"},
    {"sarif",
     "SARIF 2.1.0: результат на каждое замечание с идентификатором правила (для бизнес-правил — "
     "правила BREX), проверкой в properties.check, уровнем, адресом файла, строкой, столбцом и "
     "связанным местом; замечания о самой проверке — в invocations[].toolExecutionNotifications"},
};

// The terms match CheckCommand's ExitStatus values 0, 1 and 2; unlike options, they are not set in
// bold in the man page.
const Entry exitStatuses[] = {
    {"0", "все документы соответствуют схемам (и бизнес-правилам, и все их ссылки найдены, если "
          "это проверялось) или не проверялись, потому что не называют схему и не обязаны"},
    {"1", "есть несоответствия, нарушения бизнес-правил или ненайденные ссылки"},
    {"2", "ошибка в аргументах, проверять нечего, не удалось сохранить отчёт или вывести "
          "результаты"},
};

// Follows the format table in usage() and forms a second paragraph of DESCRIPTION in the man page.
const char progressNote[] =
    "Если стандартный вывод ошибок — терминал, во время проверки в нём обновляется строка хода "
    "проверки (сколько документов проверено, сколько прошло времени, документов в секунду); "
    "в конце она стирается.";

// Words of text wrapped to lines of at most width characters, each after indent spaces.
QStringList wrapped(const QString& text, int indent, int width)
{
    QStringList lines;
    QString line;
    // Words are split only on spaces, and runs of spaces collapse; a newline inside the text stays
    // within its word.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A line is closed when the space and the next word would pass width. With indent 22 and
        // width 79, a 50-character line and a 7-character word give 22+50+1+7 = 80, so the word
        // starts a new line. A word longer than the room still gets a line of its own, past width.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Flushes the last partial line. Text with no words gives an empty list.
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// A two-column list: the term, then its text wrapped beside it.
QString table(const Entry* begin, const Entry* end)
{
    // Terms start two spaces in and texts at column 22, so a text line holds at most 57 characters
    // before column 79.
    constexpr int termIndent = 2;
    constexpr int textColumn = 22;
    constexpr int width = 79;
    QString text;
    for (const Entry* entry = begin; entry != end; ++entry) {
        const QString term = QString(termIndent, QLatin1Char(' ')) + QString::fromUtf8(entry->term);
        const QStringList lines = wrapped(QString::fromUtf8(entry->text), textColumn, width);
        // An entry whose text has no words yields no lines, so its term is not printed either.
        for (int i = 0; i < lines.size(); ++i) {
            QString start = i == 0 ? term : QString();
            // A term that reaches the text column goes on a line of its own, and its text starts
            // on the next line. For example, "  --brex-missing error|warn" is 27 characters, at
            // least 22, so it stands alone. "  --schemas ПАПКА" is 17 characters, so it is padded
            // and the text follows it.
            if (start.size() >= textColumn) {
                text += start + QLatin1Char('\n');
                start.clear();
            }
            // leftJustified pads to column 22 and does not cut a longer string. On continuation
            // lines start is empty, so the text sits under the first line's text.
            text +=
                start.leftJustified(textColumn, QLatin1Char(' ')) + lines.at(i) + QLatin1Char('\n');
        }
    }
    return text;
}

QString paragraph(const QString& text)
{
    // A plain paragraph has no indent and the same 79-column limit; its lines are joined and end
    // with a newline.
    return wrapped(text, 0, 79).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Text escaped for roff: a backslash and a minus sign are written as escapes, and a line
// never starts with a control character.
QString roff(const QString& text)
{
    QString escaped = text;
    // Backslashes must be escaped first: doing it after the minus signs would turn the backslash
    // of each added "\-" into "\e-".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    escaped.replace(QLatin1Char('-'), QLatin1String("\\-"));
    // The \& zero-width escape keeps a leading dot or apostrophe from being read as a roff
    // request. Only the start of the whole text is checked.
    if (escaped.startsWith(QLatin1Char('.')) || escaped.startsWith(QLatin1Char('\'')))
        escaped.prepend(QLatin1String("\\&"));
    return escaped;
}

// An option's term in bold with its value's name in italics.
QString roffTerm(const QString& term)
{
    // Splits at the first space. "--brex-missing error|warn" becomes bold "--brex-missing" and
    // italic "error|warn", while "--recursive" has no space and is all bold.
    const int space = term.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QStringLiteral("\\fB%1\\fR").arg(roff(term));
    return QStringLiteral("\\fB%1\\fR \\fI%2\\fR")
        .arg(roff(term.left(space)), roff(term.mid(space + 1)));
}

// The array size is a template parameter so the loop can range over it. bold selects roffTerm for
// options and formats and a plain term for exit statuses. Each entry becomes a .TP tagged
// paragraph: the term line, then its text.
template<size_t N> QString roffList(const Entry (&entries)[N], bool bold)
{
    QString text;
    for (const Entry& entry : entries) {
        const QString term = QString::fromUtf8(entry.term);
        text += QStringLiteral(".TP\n%1\n%2\n")
                    .arg(bold ? roffTerm(term) : roff(term), roff(QString::fromUtf8(entry.text)));
    }
    return text;
}

// Rule ids are read as Latin-1 and set in bold, and rule texts are read as UTF-8; both pass
// through roff().
template<size_t N> QString roffRules(const DiagnosticRule::Description (&rules)[N])
{
    QString list;
    for (const DiagnosticRule::Description& rule : rules) {
        list += QStringLiteral(".TP\n\\fB%1\\fR\n%2\n")
                    .arg(roff(QLatin1String(rule.id)), roff(QString::fromUtf8(rule.text)));
    }
    return list;
}

} // namespace

QString CommandLineHelp::usage()
{
    // The synopsis lines are padded by hand to line up their descriptions; the rest is laid out by
    // paragraph() and table().
    return QStringLiteral("Использование:\n"
                          "  zorvane [ДОКУМЕНТ...]                     открыть окно программы\n"
                          "  zorvane --check [ПАРАМЕТРЫ] ПУТЬ...       проверить документы без "
                          "окна\n"
                          "  zorvane --help | --version\n"
                          "\n") +
           paragraph(QString::fromUtf8(pathNote)) + QStringLiteral("\nПараметры:\n") +
           table(std::begin(options), std::end(options)) + QStringLiteral("\nВиды вывода:\n") +
           table(std::begin(formats), std::end(formats)) + QLatin1Char('\n') +
           paragraph(QString::fromUtf8(progressNote)) + QStringLiteral("\nКод завершения:\n") +
           table(std::begin(exitStatuses), std::end(exitStatuses));
}

// date and version go into the .TH header unescaped, and programFolder goes into the FILES section
// through roff().
QString CommandLineHelp::manPage(const QString& version, const QString& date,
                                 const QString& programFolder)
{
    // The coding line lets man(1) hand the page to troff as UTF-8 under any locale.
    QString page = QStringLiteral("'\\\" -*- coding: UTF-8 -*-\n");
    // The .TH arguments are the title, section 1, the date, the source line with the version, and
    // the manual's name.
    page += QStringLiteral(".TH ZORVANE 1 \"%1\" \"Zorvane %2\" \"Команды пользователя\"\n")
                .arg(date, version);
    // The "\\-" in the C++ literal becomes roff's "\-", a true minus between the name and the
    // summary.
    page += QStringLiteral(".SH ИМЯ\nzorvane \\- %1\n").arg(roff(QString::fromUtf8(summary)));
    page += QStringLiteral(".SH СИНТАКСИС\n"
                           ".B zorvane\n[\\fIДОКУМЕНТ\\fR...]\n.br\n"
                           ".B zorvane \\-\\-check\n[\\fIПАРАМЕТРЫ\\fR] \\fIПУТЬ\\fR...\n.br\n"
                           ".B zorvane\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n");
    // The literal part is escaped by hand, and only the two notes passed in as arguments go
    // through roff().
    page += QStringLiteral(
                ".SH ОПИСАНИЕ\n"
                "Без параметров или с документами открывается окно программы. С \\fB\\-\\-check"
                "\\fR документы проверяются без окна: каждый по схеме, которую он называет "
                "атрибутом xsi:noNamespaceSchemaLocation, из папки схем. %1\n.PP\n%2\n")
                .arg(roff(QString::fromUtf8(pathNote)), roff(QString::fromUtf8(progressNote)));
    page += QStringLiteral(".SH ПАРАМЕТРЫ\n") + roffList(options, true);
    page += QStringLiteral(".SH ВИДЫ ВЫВОДА\n") + roffList(formats, true);
    page += QStringLiteral(".SS Правила\nКаждое замечание в выводе json, junit и sarif называет "
                           "проверку (check) и правило (rule). Нарушение бизнес-правила называет "
                           "правило BREX по его идентификатору; остальные правила проверок:\n");
    // Each rule list is a fixed-size array of Description, which lets roffRules deduce its length.
    page += QStringLiteral(".PP\nПроверка по схеме (\\fBschema\\fR):\n") +
            roffRules(DiagnosticRule::all);
    page += QStringLiteral(".PP\nБизнес-правила (\\fBrules\\fR, с \\fB\\-\\-brex\\fR):\n") +
            roffRules(BusinessRule::all);
    page += QStringLiteral(".PP\nСсылки (\\fBrefs\\fR, с \\fB\\-\\-refs\\fR):\n") +
            roffRules(ReferenceRule::all);
    page += QStringLiteral(".SH КОД ЗАВЕРШЕНИЯ\n") + roffList(exitStatuses, false);
    // Only programFolder needs escaping here; it is the one part of the FILES entry that comes
    // from outside.
    page += QStringLiteral(".SH ФАЙЛЫ\n"
                           ".TP\n\\fI%1/data_schemas\\fR\n"
                           "Папка схем по умолчанию: data_schemas рядом с программой.\n")
                .arg(roff(programFolder));
    // This text is already in roff form. Between .nf and .fi filling is off, so each example
    // command stays on its own line.
    page += QStringLiteral(
        ".TP\n\\fI$XDG_CACHE_HOME/zorvane\\fR (по умолчанию \\fI~/.cache/zorvane\\fR)\n"
        "Кэш скомпилированных схем. Запись используется, только если ни один файл, из "
        "которого собрана схема, не изменился; повреждённые и устаревшие записи "
        "пересобираются.\n"
        ".SH ОКРУЖЕНИЕ\n"
        ".TP\n\\fBXDG_CACHE_HOME\\fR\nПапка, в которой лежит кэш схем.\n"
        ".TP\n\\fBXML_CATALOG_FILES\\fR\nКаталоги XML через пробел, если не указан "
        "\\fB\\-\\-catalog\\fR.\n"
        ".SH ПРИМЕРЫ\n"
        ".nf\nzorvane \\-\\-check \\-\\-schemas схемы \\-\\-report отчёт.xlsx модули/\n"
        "zorvane \\-\\-check \\-\\-format junit \\-\\-output junit.xml модули/\n"
        "zorvane \\-\\-check \\-\\-brex \\-\\-brex\\-dir правила/ модули/\n"
        ".fi\n");
    return page;
}
