/*
 * Carries the texts of a set of small example programs and puts them on disk below a folder the
 * caller chooses. write() goes through files() in list order, creates the folder of each entry,
 * turns its text into UTF-8 and asks stateOf() how the file on disk compares with those bytes.
 * That answer decides whether the file is created, left as it is, counted as an edit or ends the
 * run. Nothing is remembered between calls apart from the constant list, so the disk alone tells
 * what is done. A run that stopped halfway can therefore be repeated: files it already created are
 * compared again like any others.
 */
#include "features/project/sample_project.h"

#include "core/paths.h"
#include "features/project/file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sample_project {

// Gives the name only. write() does not add it to its root argument, so a caller that wants the
// samples in a folder of this name has to put the name into root itself.
QString folderName()
{
    // The name is one path part and contains a space, so it needs quoting wherever a path built
    // from it goes into a command line. Changing the text does not rename a folder that was
    // already created under the old name.
    return QStringLiteral("नमुना प्रोजेक्ट");
}

// Builds the list on the first call and hands out the same object from then on; C++ makes the
// initialisation of a local static safe when several threads call at once. Folder and file name
// together must be unique: with a duplicate, write() would find the first entry's text on disk and
// count it as a user's edit if the second text differs. Changing a sample's text has a similar
// effect, since files holding the old text then count as edited and are not updated. Renaming an
// entry creates a new file and leaves the old one in place.
const QList<SampleFile> &files()
{
    // Line breaks are single line feeds; no text ends with one.
    static const QList<SampleFile> list = {
        {QStringLiteral("१_आधारभूत"), QStringLiteral("hello.tvk"),
         QStringLiteral("लेख(\"नमस्ते संसार!\")")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("variables.tvk"),
         QStringLiteral("राख नाम = \"तार्विक\"\n"
                        "राख संस्करण = 1\n"
                        "राख पाइ = 3.14\n"
                        "लेख(\"भाषा: \")\n"
                        "लेख नाम\n"
                        "लेख(\"संस्करण: \")\n"
                        "लेख संस्करण")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("arithmetic.tvk"),
         QStringLiteral("राख क = 10\n"
                        "राख ख = 5\n"
                        "राख योग = क + ख\n"
                        "राख घट = क - ख\n"
                        "राख गुण = क * ख\n"
                        "राख भाग = क / ख\n"
                        "लेख(\"योग: \")\n"
                        "लेख योग\n"
                        "लेख(\"घट: \")\n"
                        "लेख घट\n"
                        "लेख(\"गुण: \")\n"
                        "लेख गुण\n"
                        "लेख(\"भाग: \")\n"
                        "लेख भाग")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("string_concat.tvk"),
         QStringLiteral("राख नमस्ते = \"नमस्ते\"\n"
                        "राख संसार = \" संसार!\"\n"
                        "राख मिलाउ = नमस्ते + संसार\n"
                        "लेख मिलाउ")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("greeting.tvk"),
         QStringLiteral("राख नाम = \"साथी\"\n"
                        "राख स्वागत = \"नमस्ते \" + नाम + \"!\"\n"
                        "लेख स्वागत\n"
                        "लेख(\"तार्विक भाषामा स्वागत छ।\")")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("math_ops.tvk"),
         QStringLiteral("राख आ = 25\n"
                        "राख इ = 7\n"
                        "राख जोड = आ + इ\n"
                        "राख घटाउ = आ - इ\n"
                        "राख गुणन = आ * इ\n"
                        "राख भागफल = आ / इ\n"
                        "लेख(\"जोड: \")\n"
                        "लेख जोड\n"
                        "लेख(\"गुणन: \")\n"
                        "लेख गुणन")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("comments.tvk"),
         QStringLiteral("# यो एक लाइन कमेन्ट हो\n"
                        "#* यो\n"
                        "   मल्टि-लाइन\n"
                        "   कमेन्ट हो *#\n"
                        "लेख(\"कमेन्ट पछिको कोड\")")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("constants.tvk"),
         QStringLiteral("राख पाई = 3.14159\n"
                        "राख अर्धव्यास = 5\n"
                        "राख क्षेत्रफल = पाई * अर्धव्यास * अर्धव्यास\n"
                        "लेख(\"क्षेत्रफल: \")\n"
                        "लेख क्षेत्रफल")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("multiple_output.tvk"),
         QStringLiteral("लेख(\"एक\")\n"
                        "लेख(\"दुई\")\n"
                        "लेख(\"तीन\")\n"
                        "लेख(\"चार\")\n"
                        "लेख(\"पाँच\")\n"
                        "लेख(\"गन्न सकिन्छ!\")")},
        {QStringLiteral("१_आधारभूत"), QStringLiteral("values.tvk"),
         QStringLiteral("राख पूर्णांक = 42\n"
                        "राख दशमलवमान = 3.14\n"
                        "राख पाठमान = \"तार्विक\"\n"
                        "राख मिलाउ = पाठमान + \" भाषा\"\n"
                        "लेख(\"पूर्णांक: \")\n"
                        "लेख पूर्णांक\n"
                        "लेख(\"दशमलव: \")\n"
                        "लेख दशमलवमान\n"
                        "लेख(\"मिलाउ: \")\n"
                        "लेख मिलाउ")},
        {QStringLiteral("२_कार्य"), QStringLiteral("functions.tvk"),
         QStringLiteral("# कार्य - फङ्कसन उदाहरण\n"
                        "\n"
                        "कार्य जोड(पूर्णाङ्क क, पूर्णाङ्क ख) -> पूर्णाङ्क\n"
                        "    फर्काऊ क + ख\n"
                        "अन्त्य\n"
                        "\n"
                        "कार्य स्वागत(पाठ नाम)\n"
                        "    लेख \"नमस्ते, \" + नाम + \"!\"\n"
                        "अन्त्य\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    पूर्णाङ्क योगफल = जोड(10, 20)\n"
                        "    स्वागत(\"राम\")\n"
                        "    लेख \"जोडफल: \"\n"
                        "    लेख योगफल\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("३_नियन्त्रण_प्रवाह"), QStringLiteral("if_else.tvk"),
         QStringLiteral("# यदि-नत्र - सर्त उदाहरण\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    पूर्णाङ्क उमेर = 20\n"
                        "\n"
                        "    यदि उमेर >= 18\n"
                        "        लेख \"तपाईं वयस्क हुनुहुन्छ\"\n"
                        "    नत्र\n"
                        "        लेख \"तपाईं बालक हुनुहुन्छ\"\n"
                        "    अन्त्य\n"
                        "\n"
                        "    राख अङ्क = 7\n"
                        "\n"
                        "    यदि अङ्क % 2 == 0\n"
                        "        लेख \"जोर संख्या\"\n"
                        "    नत्र\n"
                        "        लेख \"बिजोर संख्या\"\n"
                        "    अन्त्य\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("३_नियन्त्रण_प्रवाह"), QStringLiteral("loops.tvk"),
         QStringLiteral("# प्रत्येक ... भित्र ... र जबसम्म लुप उदाहरण\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    सूची नामहरू = [\"राम\", \"शीता\", \"गीता\", \"हरि\"]\n"
                        "\n"
                        "    लेख \"नामहरूको सूची:\"\n"
                        "\n"
                        "    प्रत्येक नाम भित्र नामहरू\n"
                        "        लेख नाम\n"
                        "    अन्त्य\n"
                        "\n"
                        "    लेख \"---\"\n"
                        "\n"
                        "    पूर्णाङ्क गणक = 1\n"
                        "\n"
                        "    जबसम्म गणक <= 5\n"
                        "        लेख \"गणना: \"\n"
                        "        लेख गणक\n"
                        "        गणक = गणक + 1\n"
                        "    अन्त्य\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("४_सूची"), QStringLiteral("lists.tvk"),
         QStringLiteral("# सूची उदाहरण\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    सूची सङ्ख्याहरू = [10, 20, 30, 40, 50]\n"
                        "    राख योग = 0\n"
                        "    राख गणक = 0\n"
                        "\n"
                        "    प्रत्येक सङ्ख्या भित्र सङ्ख्याहरू\n"
                        "        योग = योग + सङ्ख्या\n"
                        "        गणक = गणक + 1\n"
                        "    अन्त्य\n"
                        "\n"
                        "    लेख \"जम्मा: \"\n"
                        "    लेख योग\n"
                        "\n"
                        "    लेख \"पहिलो तत्व: \"\n"
                        "    लेख सङ्ख्याहरू[0]\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("५_प्रकार_र_OOP"), QStringLiteral("class_basic.tvk"),
         QStringLiteral("# प्रकार - आधारभूत उदाहरण\n"
                        "\n"
                        "प्रकार व्यक्ति\n"
                        "    पाठ नाम\n"
                        "    पूर्णाङ्क उमेर\n"
                        "\n"
                        "    निर्माण(पाठ नाम, पूर्णाङ्क उमेर)\n"
                        "        यो.नाम = नाम\n"
                        "        यो.उमेर = उमेर\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य परिचय()\n"
                        "        लेख \"मेरो नाम \" + यो.नाम + \" हो र म \" + यो.उमेर + \" वर्षको हुँ\"\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य वर्षबढाउ()\n"
                        "        यो.उमेर = यो.उमेर + 1\n"
                        "    अन्त्य\n"
                        "अन्त्य\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    राम = नयाँ व्यक्ति(\"राम\", 25)\n"
                        "    राम.परिचय()\n"
                        "    राम.वर्षबढाउ()\n"
                        "    लेख \"अर्को वर्ष:\"\n"
                        "    राम.परिचय()\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("५_प्रकार_र_OOP"), QStringLiteral("inheritance.tvk"),
         QStringLiteral("# प्रकार - वंशानुक्रम उदाहरण\n"
                        "\n"
                        "प्रकार जनावर\n"
                        "    पाठ नाम\n"
                        "\n"
                        "    निर्माण(पाठ नाम)\n"
                        "        यो.नाम = नाम\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य बोल()\n"
                        "        लेख \"जनावरले बोल्दै छ\"\n"
                        "    अन्त्य\n"
                        "अन्त्य\n"
                        "\n"
                        "प्रकार कुकुर : जनावर\n"
                        "    पाठ जात\n"
                        "\n"
                        "    निर्माण(पाठ नाम, पाठ जात)\n"
                        "        यो.नाम = नाम\n"
                        "        यो.जात = जात\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य बोल()\n"
                        "        लेख यो.नाम + \" भन्छ: भौं भौं!\"\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य परिचय()\n"
                        "        लेख \"म \" + यो.जात + \" जातको कुकुर हुँ\"\n"
                        "    अन्त्य\n"
                        "अन्त्य\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    टम = नयाँ कुकुर(\"टम\", \"गोल्डेन\")\n"
                        "    टम.परिचय()\n"
                        "    टम.बोल()\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("५_प्रकार_र_OOP"), QStringLiteral("student_system.tvk"),
         QStringLiteral("# विद्यार्थी व्यवस्थापन प्रणाली - पूर्ण OOP उदाहरण\n"
                        "\n"
                        "प्रकार विद्यार्थी\n"
                        "    पाठ नाम\n"
                        "    पूर्णाङ्क उमेर\n"
                        "    पाठ कक्षा\n"
                        "    सूची अङ्कहरू\n"
                        "\n"
                        "    निर्माण(पाठ नाम, पूर्णाङ्क उमेर, पाठ कक्षा)\n"
                        "        यो.नाम = नाम\n"
                        "        यो.उमेर = उमेर\n"
                        "        यो.कक्षा = कक्षा\n"
                        "        यो.अङ्कहरू = []\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य अङ्कथप(पूर्णाङ्क अङ्क)\n"
                        "        यो.अङ्कहरू = यो.अङ्कहरू + [अङ्क]\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य औसतनिकाल() -> दशमलव\n"
                        "        राख योग = 0\n"
                        "        राख गणना = 0\n"
                        "\n"
                        "        प्रत्येक अङ्क भित्र यो.अङ्कहरू\n"
                        "            योग = योग + अङ्क\n"
                        "            गणना = गणना + 1\n"
                        "        अन्त्य\n"
                        "\n"
                        "        यदि गणना == 0\n"
                        "            फर्काऊ 0\n"
                        "        नत्र\n"
                        "            फर्काऊ योग / गणना\n"
                        "        अन्त्य\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य विवरण()\n"
                        "        लेख \"नाम: \" + यो.नाम\n"
                        "        लेख \"उमेर: \" + यो.उमेर\n"
                        "        लेख \"कक्षा: \" + यो.कक्षा\n"
                        "\n"
                        "        राख औसत = यो.औसतनिकाल()\n"
                        "        लेख \"औसत अङ्क: \"\n"
                        "        लेख औसत\n"
                        "    अन्त्य\n"
                        "अन्त्य\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    विद्यार्थी विद्या = नयाँ विद्यार्थी(\"विद्या\", 16, \"१० कक्षा\")\n"
                        "    विद्या.अङ्कथप(85)\n"
                        "    विद्या.अङ्कथप(90)\n"
                        "    विद्या.अङ्कथप(78)\n"
                        "    विद्या.अङ्कथप(92)\n"
                        "    विद्या.विवरण()\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("५_प्रकार_र_OOP"), QStringLiteral("bank_account.tvk"),
         QStringLiteral("# बैंक खाता प्रणाली - पूर्ण OOP उदाहरण\n"
                        "\n"
                        "प्रकार बैंकखाता\n"
                        "    पाठ खातानम्बर\n"
                        "    पाठ धनीकोनाम\n"
                        "    दशमलव मौज्दात\n"
                        "\n"
                        "    निर्माण(पाठ खातानम्बर, पाठ धनीकोनाम, दशमलव प्रारम्भिकरकम)\n"
                        "        यो.खातानम्बर = खातानम्बर\n"
                        "        यो.धनीकोनाम = धनीकोनाम\n"
                        "        यो.मौज्दात = प्रारम्भिकरकम\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य जम्मा(दशमलव रकम)\n"
                        "        यदि रकम > 0\n"
                        "            यो.मौज्दात = यो.मौज्दात + रकम\n"
                        "            लेख \"रु. \" + रकम + \" जम्मा गरियो\"\n"
                        "        नत्र\n"
                        "            लेख \"अमान्य रकम\"\n"
                        "        अन्त्य\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य निकाल(दशमलव रकम) -> सत्यअसत्य\n"
                        "        यदि रकम > 0 र रकम <= यो.मौज्दात\n"
                        "            यो.मौज्दात = यो.मौज्दात - रकम\n"
                        "            लेख \"रु. \" + रकम + \" निकालियो\"\n"
                        "            फर्काऊ सत्य\n"
                        "        नत्र\n"
                        "            लेख \"पर्याप्त मौज्दात छैन\"\n"
                        "            फर्काऊ असत्य\n"
                        "        अन्त्य\n"
                        "    अन्त्य\n"
                        "\n"
                        "    कार्य विवरण()\n"
                        "        लेख \"खाता: \" + यो.खातानम्बर\n"
                        "        लेख \"धनी: \" + यो.धनीकोनाम\n"
                        "        लेख \"मौज्दात: रु. \"\n"
                        "        लेख यो.मौज्दात\n"
                        "    अन्त्य\n"
                        "अन्त्य\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    मेरोखाता = नयाँ बैंकखाता(\"TVK-001\", \"राम\", 1000)\n"
                        "    मेरोखाता.विवरण()\n"
                        "    मेरोखाता.जम्मा(500)\n"
                        "    मेरोखाता.निकाल(200)\n"
                        "    मेरोखाता.विवरण()\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("६_इनपुट_र_फाइल"), QStringLiteral("input.tvk"),
         QStringLiteral("# पढ() ले प्रयोगकर्ताबाट इनपुट लिन्छ\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    लेख \"तपाईंको नाम के हो?\"\n"
                        "    राख नाम = पढ()\n"
                        "\n"
                        "    लेख \"तपाईं कति वर्षको हुनुहुन्छ?\"\n"
                        "    राख उमेर = पढ()\n"
                        "\n"
                        "    लेख \"नमस्ते, \" + नाम + \"! तपाईं \" + उमेर + \" वर्षको हुनुहुन्छ।\"\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
        {QStringLiteral("६_इनपुट_र_फाइल"), QStringLiteral("file_handling.tvk"),
         QStringLiteral("# फाइल ह्यान्डलिङ: लेख्ने, थप्ने, पढ्ने, जाँच्ने र मेट्ने\n"
                        "\n"
                        "कार्य मुख्य()\n"
                        "    स्थिर मार्ग = \"notes.txt\"\n"
                        "\n"
                        "    फाइल_लेख(मार्ग, \"पहिलो लाइन\n"
                        "\")\n"
                        "    फाइल_थप(मार्ग, \"दोस्रो लाइन\n"
                        "\")\n"
                        "\n"
                        "    लेख \"फाइल छ: \" + फाइल_अस्तित्व(मार्ग)\n"
                        "\n"
                        "    लेख \"सामग्री:\"\n"
                        "    लेख फाइल_पढ(मार्ग)\n"
                        "\n"
                        "    फाइल_मेट(मार्ग)\n"
                        "    लेख \"मेटेपछि: \" + फाइल_अस्तित्व(मार्ग)\n"
                        "अन्त्य\n"
                        "\n"
                        "मुख्य()")},
    };
    // The reference stays valid until the static is destroyed at program exit, so callers may
    // iterate over it without taking a copy. It is const, which also keeps a range-based loop from
    // detaching the list.
    return list;
}

namespace {

// The four answers of stateOf(), each with its own consequence in write(): missing leads to a
// write, unchanged to nothing, edited to a higher count, and blocked to the end of the run. A new
// value would pass through write() as if nothing had to be done, because the conditions there name
// the states they act on.
enum class SampleState { missing, unchanged, edited, blocked };

// A file that is there but cannot be read (or a folder in its place) blocks
// the sample: it must not be overwritten, and it cannot be compared.
SampleState stateOf(const QString &path, const QByteArray &sample)
{
    // QFileInfo follows symbolic links, so exists() and isDir() describe the target of a link,
    // while isSymLink() describes the entry itself. Both kinds of answer are needed below.
    const QFileInfo info(path);
    // exists() is false for a link whose target is gone, although the name is taken. The second
    // test keeps such a link from passing as missing, which would let write() create a file there.
    // It goes on to the open call instead, fails to open for reading and ends up as blocked.
    if (!info.exists() && !info.isSymLink())
        return SampleState::missing;
    // Only names the file; nothing is opened yet. The destructor closes it on every way out of the
    // function, so no return below needs a close of its own.
    QFile file(path);
    // The folder test comes first, so a folder standing at the file's path is settled without an
    // attempt to open it. Opening without the Text flag matters for the comparison: line endings
    // arrive as they are on disk, not translated on platforms that use a carriage return with the
    // line feed.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return SampleState::blocked;
    // readAll() has no way to report a failure in its return value: an empty or short array can
    // mean a small file or a read that broke off. The error state of the file has to be asked
    // separately before the bytes are used.
    const QByteArray bytes = file.readAll();
    // Without this test a read that failed partway would give bytes that differ from the sample,
    // and the file would be counted as a user's edit although its real content is unknown.
    if (file.error() != QFileDevice::NoError)
        return SampleState::blocked;
    // The comparison is exact, byte by byte, so differences that are hard to see also count as
    // edits: a line feed added at the end by an editor, carriage returns before the line feeds, or
    // a byte order mark. For example, hello.tvk holds one line without a line break; saved again
    // with one, it is a single byte longer and is reported as edited. An empty file is an edit
    // too, since no sample text is empty.
    return bytes == sample ? SampleState::unchanged : SampleState::edited;
}

} // namespace

// Works through the list one file at a time and does not undo anything when it fails: the files
// created before the failure stay. If functions.tvk, the eleventh entry, cannot be written, the
// ten files of the first folder are already in place and the nine entries after it have not been
// looked at. The count of kept edits then covers only the entries before the failure, so callers
// should look at failed before they treat the count as complete.
SampleWriteResult write(const QString &root)
{
    // Starts with a count of zero and an empty failed text. Success is never set explicitly; it is
    // what remains when no step below fills in failed.
    SampleWriteResult result;
    // The order of the list decides which failure is reported, because the first one ends the
    // loop.
    for (const SampleFile &sample : files()) {
        // The folder is worked out anew for each entry, although neighbouring entries often share
        // one. This way entries may be put in any order and none relies on an earlier one having
        // prepared its folder.
        const QString folder = paths::join(root, sample.folder);
        // mkpath() creates all missing parents, so root itself need not exist beforehand. It also
        // succeeds when the folder is already there, which makes the repeated calls for files of
        // the same folder harmless. It fails, for instance, when a plain file occupies the
        // folder's name or the parent may not be written to.
        if (!QDir().mkpath(folder)) {
            // Names the folder alone, because the file was not tried yet. The folder names in the
            // list contain no slash, so a failed text without one means a folder and a text with
            // one means a file.
            result.failed = sample.folder;
            return result;
        }
        const QString path = paths::join(folder, sample.fileName);
        // The same bytes serve for the comparison and for the write, so both rest on one encoding.
        // Encoding them separately in two places could make a freshly written file look edited on
        // the next run.
        const QByteArray bytes = sample.content.toUtf8();
        // Has to come after mkpath() only for the sake of the write that may follow; the check
        // itself would simply answer missing if the folder did not exist.
        const SampleState state = stateOf(path, bytes);
        // An edit is not a failure: the entry is counted, matches neither part of the next
        // condition, and the loop goes on to the next file.
        if (state == SampleState::edited)
            ++result.keptEdits;
        // The order of the tests matters, since writeAll() runs as part of the condition. It is
        // reached only for a missing file, so a file that exists is not handed to it, whatever its
        // content. A blocked file takes the same way out without any attempt to write, and
        // unchanged or edited files skip the block entirely.
        if (state == SampleState::blocked || (state == SampleState::missing && !file_writer::writeAll(path, bytes))) {
            // Put together from the list entry and not from path, so the text stays relative to
            // root and uses a forward slash on every platform, even where path has backslashes.
            result.failed = sample.folder + QLatin1Char('/') + sample.fileName;
            return result;
        }
    }
    // Reached only when each entry was written, found unchanged or kept, so failed is still empty
    // here. The count may well be above zero: if the user changed two samples and deleted a third,
    // the deleted one is written again, seventeen are left alone and the result holds two kept
    // edits with no failure.
    return result;
}

} // namespace sample_project
