#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace crv::report {

namespace {

const QString kMagic = QStringLiteral("CorvaneReport");

QString notOurFormat()
{
    return QStringLiteral(
        "Unsupported report template: this is not a Corvane report template. A template must "
        "be XML with the root element <CorvaneReport version=\"1\"> or JSON whose first member "
        "is \"CorvaneReport\".");
}

// XML and JSON templates are read into the same tree, so one builder checks both.
struct Node
{
    QString kind;
    QHash<QString, QString> attrs; // lower-case names
    QString body;
    QList<Node> children;

    bool has(const QString &name) const { return attrs.contains(name.toLower()); }
    QString attr(const QString &name, const QString &fallback = {}) const
    {
        return attrs.value(name.toLower(), fallback);
    }
};

class Failure
{
public:
    explicit Failure(QString message) : text(std::move(message)) {}
    QString text;
};

QByteArray stripLead(const QByteArray &data)
{
    QByteArray d = data;
    if (d.startsWith("\xEF\xBB\xBF"))
        d = d.mid(3);
    int i = 0;
    while (i < d.size() && QChar::isSpace(uchar(d.at(i))))
        ++i;
    return d.mid(i);
}

bool isJsonTemplate(const QByteArray &lead)
{
    static const QRegularExpression magic(QStringLiteral("^\\{\\s*\"CorvaneReport\"\\s*:"));
    return magic.match(QString::fromUtf8(lead.left(200))).hasMatch();
}

// ---- XML ------------------------------------------------------------------------------------

Node readXmlNode(QXmlStreamReader &xml, int depth = 0)
{
    // Templates nest three levels; a deeper document is refused rather than recursed into.
    if (depth > 8)
        throw Failure(QStringLiteral("Report template error at line %1: elements nested too "
                                     "deeply").arg(xml.lineNumber()));
    Node node;
    node.kind = xml.name().toString();
    for (const QXmlStreamAttribute &a : xml.attributes())
        node.attrs.insert(a.name().toString().toLower(), a.value().toString());
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            node.children.append(readXmlNode(xml, depth + 1));
        else if (token == QXmlStreamReader::Characters)
            node.body += xml.text().toString();
        else if (token == QXmlStreamReader::EndElement)
            break;
    }
    return node;
}

Node readXml(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() != kMagic)
                throw Failure(notOurFormat());
            Node root = readXmlNode(xml);
            if (xml.hasError()) {
                throw Failure(QStringLiteral("Report template error at line %1: %2")
                                  .arg(xml.lineNumber())
                                  .arg(xml.errorString()));
            }
            if (!root.has(QStringLiteral("version")))
                throw Failure(QStringLiteral("Report template error: the root element has no "
                                             "\"version\" attribute"));
            return root;
        }
    }
    if (xml.hasError()) {
        throw Failure(QStringLiteral("Report template error at line %1: %2")
                          .arg(xml.lineNumber())
                          .arg(xml.errorString()));
    }
    throw Failure(notOurFormat());
}

// ---- JSON -----------------------------------------------------------------------------------

QString jsonText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(v.toDouble(), 'g', 12);
    case QJsonValue::String:
        return v.toString();
    default:
        return {};
    }
}

Node jsonNode(const QString &kind, const QJsonObject &object)
{
    Node node;
    node.kind = kind;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isObject() || it.value().isArray())
            continue;
        node.attrs.insert(it.key().toLower(), jsonText(it.value()));
    }
    return node;
}

Node readJson(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const int line = int(data.left(parseError.offset).count('\n')) + 1;
        throw Failure(QStringLiteral("Report template error at line %1: %2")
                          .arg(line)
                          .arg(parseError.errorString()));
    }
    const QJsonObject top = doc.object();
    Node root = jsonNode(kMagic, top);
    root.attrs.insert(QStringLiteral("version"), jsonText(top.value(kMagic)));
    root.attrs.remove(kMagic.toLower());
    if (top.contains(QStringLiteral("emailBody")))
        root.children.append(Node{QStringLiteral("emailBody"), {}, top.value(
                                      QStringLiteral("emailBody")).toString(), {}});
    if (top.value(QStringLiteral("page")).isObject())
        root.children.append(
            jsonNode(QStringLiteral("page"), top.value(QStringLiteral("page")).toObject()));
    for (const QJsonValue &v : top.value(QStringLiteral("datasets")).toArray()) {
        Node ds;
        ds.kind = QStringLiteral("dataset");
        if (v.isObject())
            ds = jsonNode(QStringLiteral("dataset"), v.toObject());
        else
            ds.attrs.insert(QStringLiteral("name"), jsonText(v));
        root.children.append(ds);
    }
    for (const QJsonValue &b : top.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject bandObject = b.toObject();
        Node band = jsonNode(QStringLiteral("band"), bandObject);
        for (const QJsonValue &e : bandObject.value(QStringLiteral("elements")).toArray()) {
            const QJsonObject elementObject = e.toObject();
            Node element = jsonNode(elementObject.value(QStringLiteral("type")).toString(),
                                    elementObject);
            band.children.append(element);
        }
        root.children.append(band);
    }
    return root;
}

// ---- building the model ---------------------------------------------------------------------

class Builder
{
public:
    ReportTemplate build(const Node &root)
    {
        ReportTemplate t;
        bool ok = false;
        t.version = root.attr(QStringLiteral("version")).toInt(&ok);
        if (!ok || t.version < 1)
            throw Failure(QStringLiteral("Report template error: bad version \"%1\"")
                              .arg(root.attr(QStringLiteral("version"))));
        if (t.version > ReportTemplate::CurrentVersion) {
            throw Failure(QStringLiteral("Unsupported report template version %1 (this program "
                                         "reads up to version %2)")
                              .arg(t.version)
                              .arg(ReportTemplate::CurrentVersion));
        }
        t.name = root.attr(QStringLiteral("name"));
        int bandNo = 0;
        for (const Node &child : root.children) {
            const QString kind = child.kind.toLower();
            if (kind == u"page") {
                readPage(child, t);
            } else if (kind == u"dataset") {
                const QString name = child.attr(QStringLiteral("name")).trimmed();
                if (name.isEmpty())
                    throw Failure(QStringLiteral("Report template error: a dataset has no name"));
                if (t.datasets.contains(name, Qt::CaseInsensitive))
                    throw Failure(
                        QStringLiteral("Report template error: dataset %1 is named twice")
                            .arg(name));
                t.datasets.append(name);
            } else if (kind == u"datasets") {
                for (const Node &ds : child.children) {
                    const QString name = ds.attr(QStringLiteral("name")).trimmed();
                    if (name.isEmpty() || t.datasets.contains(name, Qt::CaseInsensitive))
                        throw Failure(QStringLiteral(
                            "Report template error: every dataset needs its own name"));
                    t.datasets.append(name);
                }
            } else if (kind == u"emailbody") {
                t.emailHtmlBody = child.body.trimmed();
            } else if (kind == u"band") {
                t.bands.append(readBand(child, ++bandNo));
            } else {
                throw Failure(QStringLiteral("Report template error: unknown part <%1>")
                                  .arg(child.kind));
            }
        }
        if (t.datasets.size() > 5)
            throw Failure(QStringLiteral("Report template error: at most five datasets "
                                         "(SQL01 to SQL05) may be named"));
        checkBands(t);
        return t;
    }

private:
    QString m_where;

    [[noreturn]] void fail(const QString &message) const
    {
        throw Failure(QStringLiteral("Report template error: %1%2")
                          .arg(m_where.isEmpty() ? QString() : m_where + QStringLiteral(": "),
                               message));
    }

    qreal number(const Node &n, const QString &name, qreal fallback, bool required = false) const
    {
        if (!n.has(name)) {
            if (required)
                fail(QStringLiteral("\"%1\" is missing").arg(name));
            return fallback;
        }
        bool ok = false;
        const qreal v = n.attr(name).trimmed().toDouble(&ok);
        // toDouble() takes "nan" and "inf"; no measurement can be either.
        if (!ok || !std::isfinite(v) || v < 0)
            fail(QStringLiteral("\"%1\" is not a number of 0 or more").arg(name));
        return v;
    }

    bool flag(const Node &n, const QString &name, bool fallback) const
    {
        if (!n.has(name))
            return fallback;
        const QString v = n.attr(name).trimmed().toLower();
        if (v == u"true" || v == u"yes" || v == u"1" || v == u"y")
            return true;
        if (v == u"false" || v == u"no" || v == u"0" || v == u"n")
            return false;
        fail(QStringLiteral("\"%1\" must be true or false").arg(name));
    }

    QColor colour(const Node &n, const QString &name, const QColor &fallback) const
    {
        if (!n.has(name))
            return fallback;
        const QColor c(n.attr(name).trimmed());
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" is not a colour").arg(name));
        return c;
    }

    void readPage(const Node &n, ReportTemplate &t)
    {
        m_where = QStringLiteral("page");
        QSizeF size(210, 297);
        const QString sizeName = n.attr(QStringLiteral("size")).trimmed().toLower();
        if (!sizeName.isEmpty()) {
            static const QHash<QString, QPageSize::PageSizeId> sizes = {
                {QStringLiteral("a3"), QPageSize::A3},
                {QStringLiteral("a4"), QPageSize::A4},
                {QStringLiteral("a5"), QPageSize::A5},
                {QStringLiteral("letter"), QPageSize::Letter},
                {QStringLiteral("legal"), QPageSize::Legal},
            };
            if (!sizes.contains(sizeName))
                fail(QStringLiteral("unknown page size \"%1\"").arg(n.attr(QStringLiteral("size"))));
            size = QPageSize::size(sizes.value(sizeName), QPageSize::Millimeter);
        }
        size.setWidth(number(n, QStringLiteral("width"), size.width()));
        size.setHeight(number(n, QStringLiteral("height"), size.height()));
        const QString orientation = n.attr(QStringLiteral("orientation")).trimmed().toLower();
        if (orientation == u"landscape") {
            if (size.width() < size.height())
                size.transpose();
        } else if (!orientation.isEmpty() && orientation != u"portrait") {
            fail(QStringLiteral("orientation must be portrait or landscape"));
        }
        const qreal all = number(n, QStringLiteral("margin"), 15);
        t.margins = QMarginsF(number(n, QStringLiteral("left"), all),
                              number(n, QStringLiteral("top"), all),
                              number(n, QStringLiteral("right"), all),
                              number(n, QStringLiteral("bottom"), all));
        if (size.width() < 10 || size.height() < 10)
            fail(QStringLiteral("the page is too small"));
        if (t.margins.left() + t.margins.right() >= size.width()
            || t.margins.top() + t.margins.bottom() >= size.height())
            fail(QStringLiteral("the margins leave no room on the page"));
        t.pageSize = size;
        m_where.clear();
    }

    ReportBand readBand(const Node &n, int bandNo)
    {
        static const QHash<QString, BandKind> kinds = {
            {QStringLiteral("title"), BandKind::Title},
            {QStringLiteral("pageheader"), BandKind::PageHeader},
            {QStringLiteral("groupheader"), BandKind::GroupHeader},
            {QStringLiteral("detail"), BandKind::Detail},
            {QStringLiteral("groupfooter"), BandKind::GroupFooter},
            {QStringLiteral("summary"), BandKind::Summary},
            {QStringLiteral("pagefooter"), BandKind::PageFooter},
        };
        const QString type = n.attr(QStringLiteral("type")).trimmed();
        m_where = QStringLiteral("band %1 (%2)").arg(bandNo).arg(type);
        if (!kinds.contains(type.toLower()))
            fail(QStringLiteral("unknown band type; use title, pageHeader, groupHeader, detail, "
                                "groupFooter, summary or pageFooter"));
        ReportBand band;
        band.kind = kinds.value(type.toLower());
        band.height = number(n, QStringLiteral("height"), 0, true);
        band.groupField = n.attr(QStringLiteral("field")).trimmed();
        band.newPage = flag(n, QStringLiteral("newPage"), false);
        band.abovePageHeader = flag(n, QStringLiteral("abovePageHeader"), false);
        if (band.abovePageHeader && band.kind != BandKind::Title)
            fail(QStringLiteral("\"abovePageHeader\" is for the title band only"));
        if ((band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter)
            && band.groupField.isEmpty())
            fail(QStringLiteral("a group band needs \"field\""));
        if (band.kind == BandKind::Detail)
            m_detailDataset = n.attr(QStringLiteral("dataset")).trimmed();
        const QString bandWhere = m_where;
        int elementNo = 0;
        for (const Node &e : n.children) {
            m_where = QStringLiteral("%1, element %2 (%3)").arg(bandWhere).arg(++elementNo)
                          .arg(e.kind);
            band.elements.append(readElement(e));
        }
        m_where.clear();
        return band;
    }

    std::shared_ptr<const Expression> expression(const QString &source) const
    {
        QString error;
        auto expr = Expression::parse(source, &error);
        if (!expr)
            fail(QStringLiteral("expression \"%1\": %2").arg(source, error));
        return expr;
    }

    ReportElement readElement(const Node &n)
    {
        static const QHash<QString, ElementKind> kinds = {
            {QStringLiteral("text"), ElementKind::Text},
            {QStringLiteral("field"), ElementKind::Field},
            {QStringLiteral("expression"), ElementKind::Expression},
            {QStringLiteral("memo"), ElementKind::Memo},
            {QStringLiteral("line"), ElementKind::Line},
            {QStringLiteral("box"), ElementKind::Box},
            {QStringLiteral("image"), ElementKind::Image},
            {QStringLiteral("pagenumber"), ElementKind::PageNumber},
        };
        const QString kind = n.kind.toLower();
        if (!kinds.contains(kind))
            fail(QStringLiteral("unknown element; use text, field, expression, memo, line, box, "
                                "image or pageNumber"));
        ReportElement e;
        e.kind = kinds.value(kind);
        if (e.kind == ElementKind::Line) {
            e.from = QPointF(number(n, QStringLiteral("x1"), 0), number(n, QStringLiteral("y1"), 0));
            e.to = QPointF(number(n, QStringLiteral("x2"), 0), number(n, QStringLiteral("y2"), 0));
            e.rect = QRectF(e.from, e.to).normalized();
            e.penWidth = number(n, QStringLiteral("lineWidth"), 0.3);
            e.color = colour(n, QStringLiteral("color"), Qt::black);
            return e;
        }
        e.rect = QRectF(number(n, QStringLiteral("x"), 0), number(n, QStringLiteral("y"), 0),
                        number(n, QStringLiteral("width"), 0, true),
                        number(n, QStringLiteral("height"), 0, true));
        e.color = colour(n, QStringLiteral("color"), Qt::black);
        e.background = colour(n, QStringLiteral("background"), QColor());
        e.format = n.attr(QStringLiteral("format"));
        e.penWidth = number(n, e.kind == ElementKind::Box ? QStringLiteral("lineWidth")
                                                          : QStringLiteral("border"),
                            e.kind == ElementKind::Box ? 0.3 : 0);

        e.font.family = n.attr(QStringLiteral("font"), e.font.family);
        e.font.size = number(n, QStringLiteral("size"), e.font.size);
        if (e.font.size <= 0)
            fail(QStringLiteral("\"size\" must be above 0"));
        e.font.bold = flag(n, QStringLiteral("bold"), false);
        e.font.italic = flag(n, QStringLiteral("italic"), false);
        e.font.underline = flag(n, QStringLiteral("underline"), false);

        Qt::Alignment h = Qt::AlignLeft;
        const QString align = n.attr(QStringLiteral("align"), QStringLiteral("left")).toLower();
        if (align == u"center" || align == u"centre")
            h = Qt::AlignHCenter;
        else if (align == u"right")
            h = Qt::AlignRight;
        else if (align != u"left")
            fail(QStringLiteral("\"align\" must be left, center or right"));
        Qt::Alignment v = Qt::AlignTop;
        const QString valign = n.attr(QStringLiteral("valign"), QStringLiteral("top")).toLower();
        if (valign == u"middle" || valign == u"center")
            v = Qt::AlignVCenter;
        else if (valign == u"bottom")
            v = Qt::AlignBottom;
        else if (valign != u"top")
            fail(QStringLiteral("\"valign\" must be top, middle or bottom"));
        e.align = h | v;

        if (n.has(QStringLiteral("wrap"))) {
            if (e.kind != ElementKind::Text && e.kind != ElementKind::Field
                && e.kind != ElementKind::Expression && e.kind != ElementKind::Memo)
                fail(QStringLiteral("\"wrap\" is for text, field, expression and memo"));
            e.wrap = flag(n, QStringLiteral("wrap"), false);
        }

        const QString body = n.has(QStringLiteral("text")) ? n.attr(QStringLiteral("text"))
                                                           : n.body;
        switch (e.kind) {
        case ElementKind::Text:
            e.text = body;
            break;
        case ElementKind::PageNumber:
            e.text = n.attr(QStringLiteral("format"), body.trimmed());
            if (e.text.isEmpty())
                e.text = QStringLiteral("Page {page} of {pages}");
            e.format.clear();
            break;
        case ElementKind::Field:
            if (n.attr(QStringLiteral("field")).trimmed().isEmpty())
                fail(QStringLiteral("\"field\" is missing"));
            e.value = Expression::field(n.attr(QStringLiteral("field")));
            break;
        case ElementKind::Expression:
            if (n.attr(QStringLiteral("expr")).trimmed().isEmpty())
                fail(QStringLiteral("\"expr\" is missing"));
            e.value = expression(n.attr(QStringLiteral("expr")));
            break;
        case ElementKind::Memo:
            if (!n.attr(QStringLiteral("field")).trimmed().isEmpty())
                e.value = Expression::field(n.attr(QStringLiteral("field")));
            else if (!n.attr(QStringLiteral("expr")).trimmed().isEmpty())
                e.value = expression(n.attr(QStringLiteral("expr")));
            else
                e.value = Expression::literal(body);
            break;
        case ElementKind::Image:
            e.keepAspect = flag(n, QStringLiteral("keepAspect"), true);
            e.file = n.attr(QStringLiteral("file")).trimmed();
            if (!n.attr(QStringLiteral("field")).trimmed().isEmpty())
                e.value = Expression::field(n.attr(QStringLiteral("field")));
            else if (!n.attr(QStringLiteral("expr")).trimmed().isEmpty())
                e.value = expression(n.attr(QStringLiteral("expr")));
            else if (e.file.isEmpty())
                fail(QStringLiteral("an image needs \"file\", \"field\" or \"expr\""));
            break;
        default:
            break;
        }
        return e;
    }

    void checkBands(ReportTemplate &t)
    {
        m_where.clear();
        QHash<BandKind, int> seen;
        QStringList headers;
        QStringList footers;
        for (const ReportBand &b : t.bands) {
            if (b.kind == BandKind::GroupHeader) {
                if (headers.contains(b.groupField, Qt::CaseInsensitive))
                    fail(QStringLiteral("two group headers for %1").arg(b.groupField));
                headers.append(b.groupField);
            } else if (b.kind == BandKind::GroupFooter) {
                if (footers.contains(b.groupField, Qt::CaseInsensitive))
                    fail(QStringLiteral("two group footers for %1").arg(b.groupField));
                footers.append(b.groupField);
            } else if (++seen[b.kind] > 1) {
                fail(QStringLiteral("a report has at most one title, page header, detail, "
                                    "summary and page footer band"));
            }
        }
        t.detailDataset = m_detailDataset.isEmpty() ? t.datasets.value(0) : m_detailDataset;
        const bool grouped = !headers.isEmpty() || !footers.isEmpty();
        if ((t.band(BandKind::Detail) || grouped) && t.datasets.isEmpty())
            fail(QStringLiteral("detail and group bands need a dataset; name one with "
                                "<dataset name=\"SQL01\"/>"));
        if (!t.detailDataset.isEmpty() && !t.datasets.contains(t.detailDataset,
                                                               Qt::CaseInsensitive))
            fail(QStringLiteral("the detail band's dataset %1 is not named among the datasets")
                     .arg(t.detailDataset));
    }

    QString m_detailDataset;
};

} // namespace

bool ReportTemplate::looksLikeTemplate(const QByteArray &data)
{
    const QByteArray lead = stripLead(data);
    if (lead.startsWith('{'))
        return isJsonTemplate(lead);
    if (!lead.startsWith('<'))
        return false;
    QXmlStreamReader xml(lead.left(4096));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == kMagic;
    }
    return false;
}

std::optional<ReportTemplate> ReportTemplate::parse(const QByteArray &data, QString *error,
                                                    const QString &baseDir)
{
    try {
        const QByteArray lead = stripLead(data);
        if (lead.isEmpty())
            throw Failure(QStringLiteral("Unsupported report template: the template is empty"));
        Node root;
        if (lead.startsWith('<'))
            root = readXml(lead);
        else if (lead.startsWith('{') && isJsonTemplate(lead))
            root = readJson(lead);
        else
            throw Failure(notOurFormat());
        ReportTemplate t = Builder().build(root);
        t.baseDir = baseDir;
        if (error)
            error->clear();
        return t;
    } catch (const Failure &failure) {
        if (error)
            *error = failure.text;
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("Report template error: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    return std::nullopt;
}

std::optional<ReportTemplate> ReportTemplate::load(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Report template file %1 cannot be read: %2")
                         .arg(fileName, file.errorString());
        return std::nullopt;
    }
    return parse(file.readAll(), error, QFileInfo(fileName).absolutePath());
}

const ReportBand *ReportTemplate::band(BandKind kind) const
{
    for (const ReportBand &b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

QStringList ReportTemplate::groupFields() const
{
    QStringList fields;
    for (const ReportBand &b : bands) {
        if ((b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)
            && !fields.contains(b.groupField, Qt::CaseInsensitive))
            fields.append(b.groupField);
    }
    return fields;
}

const ReportBand *ReportTemplate::groupBand(BandKind kind, const QString &field) const
{
    for (const ReportBand &b : bands) {
        if (b.kind == kind && b.groupField.compare(field, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

} // namespace crv::report
