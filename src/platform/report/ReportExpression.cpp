#include "platform/report/ReportExpression.h"

#include "platform/report/ReportFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace crv::report {

int DataTable::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

struct Expression::Node
{
    enum Kind { Literal, Field, Call, Binary, Negate };
    Kind kind = Literal;
    QVariant value;
    QString dataset;
    QString name;
    QChar op;
    QList<std::shared_ptr<Node>> args;
};

using NodePtr = std::shared_ptr<Expression::Node>;

namespace {

bool isAggregate(const QString &name)
{
    for (const char *aggregate : {"sum", "count", "avg", "min", "max"}) {
        if (name.compare(QLatin1String(aggregate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Whole numbers are SQL Server's bigint; a result outside it is this error, as the server
// reports it, rather than a wrapped number.
const QString kBigintOverflow
    = QStringLiteral("Arithmetic overflow error converting expression to data type bigint.");

// Recursive descent over the source text; errors carry the character position so that a
// report writer can find the fault in a long expression.
class Parser
{
public:
    explicit Parser(const QString &source) : m_src(source) {}

    NodePtr parseAll(QString *error)
    {
        NodePtr node = parseJoin();
        skipBlanks();
        if (m_error.isEmpty() && m_pos < m_src.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_src.at(m_pos)));
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return nullptr;
        }
        return node;
    }

private:
    void fail(const QString &message) { failAt(m_pos, message); }
    void failAt(int pos, const QString &message)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at position %2").arg(message).arg(pos + 1);
    }
    void skipBlanks()
    {
        while (m_pos < m_src.size() && m_src.at(m_pos).isSpace())
            ++m_pos;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_src.size() && m_src.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    static NodePtr binary(QChar op, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<Expression::Node>();
        node->kind = Expression::Node::Binary;
        node->op = op;
        node->args = {left, right};
        return node;
    }

    NodePtr parseJoin()
    {
        // Bounded nesting keeps a hostile template from exhausting the stack.
        if (++m_depth > 100) {
            fail(QStringLiteral("nested too deeply"));
            --m_depth;
            return std::make_shared<Expression::Node>();
        }
        NodePtr left = parseAdd();
        while (m_error.isEmpty() && take(u'&'))
            left = binary(u'&', left, parseAdd());
        --m_depth;
        return left;
    }
    NodePtr parseAdd()
    {
        NodePtr left = parseMul();
        while (m_error.isEmpty()) {
            if (take(u'+'))
                left = binary(u'+', left, parseMul());
            else if (take(u'-'))
                left = binary(u'-', left, parseMul());
            else
                break;
        }
        return left;
    }
    NodePtr parseMul()
    {
        NodePtr left = parseUnary();
        while (m_error.isEmpty()) {
            if (take(u'*'))
                left = binary(u'*', left, parseUnary());
            else if (take(u'/'))
                left = binary(u'/', left, parseUnary());
            else
                break;
        }
        return left;
    }
    NodePtr parseUnary()
    {
        // A run of minus signs folds into at most one negation.
        bool negate = false;
        while (take(u'-'))
            negate = !negate;
        NodePtr operand = parsePrimary();
        if (!negate)
            return operand;
        auto node = std::make_shared<Expression::Node>();
        node->kind = Expression::Node::Negate;
        node->args = {operand};
        return node;
    }
    NodePtr parsePrimary()
    {
        skipBlanks();
        auto node = std::make_shared<Expression::Node>();
        if (m_pos >= m_src.size()) {
            fail(QStringLiteral("value expected"));
            return node;
        }
        const QChar c = m_src.at(m_pos);
        if (c == u'(') {
            ++m_pos;
            NodePtr inner = parseJoin();
            if (!take(u')'))
                fail(QStringLiteral("\")\" expected"));
            return inner;
        }
        if (c == u'"' || c == u'\'') {
            ++m_pos;
            QString text;
            while (true) {
                if (m_pos >= m_src.size()) {
                    fail(QStringLiteral("unterminated text"));
                    return node;
                }
                const QChar d = m_src.at(m_pos++);
                if (d == c) {
                    // A doubled quote stands for one quote, as in the suite's SQL literals.
                    if (m_pos < m_src.size() && m_src.at(m_pos) == c) {
                        text += c;
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                text += d;
            }
            node->value = text;
            return node;
        }
        if (c.isDigit() || c == u'.') {
            const int start = m_pos;
            while (m_pos < m_src.size() && (m_src.at(m_pos).isDigit() || m_src.at(m_pos) == u'.'))
                ++m_pos;
            const QString digits = m_src.mid(start, m_pos - start);
            bool ok = false;
            if (digits.contains(u'.')) {
                node->value = digits.toDouble(&ok);
            } else {
                node->value = digits.toLongLong(&ok);
            }
            if (!ok)
                fail(QStringLiteral("bad number \"%1\"").arg(digits));
            return node;
        }
        if (c == u'[') {
            ++m_pos;
            const int close = m_src.indexOf(u']', m_pos);
            if (close < 0) {
                fail(QStringLiteral("\"]\" expected"));
                return node;
            }
            const QString ref = m_src.mid(m_pos, close - m_pos).trimmed();
            m_pos = close + 1;
            if (ref.isEmpty()) {
                fail(QStringLiteral("empty field name"));
                return node;
            }
            node->kind = Expression::Node::Field;
            const int dot = ref.indexOf(u'.');
            if (dot > 0) {
                node->dataset = ref.left(dot).trimmed();
                node->name = ref.mid(dot + 1).trimmed();
            } else {
                node->name = ref;
            }
            return node;
        }
        if (c.isLetter() || c == u'_') {
            const int start = m_pos;
            while (m_pos < m_src.size()
                   && (m_src.at(m_pos).isLetterOrNumber() || m_src.at(m_pos) == u'_'))
                ++m_pos;
            node->kind = Expression::Node::Call;
            node->name = m_src.mid(start, m_pos - start);
            if (take(u'(')) {
                if (!take(u')')) {
                    do {
                        node->args.append(parseJoin());
                    } while (m_error.isEmpty() && take(u','));
                    if (m_error.isEmpty() && !take(u')'))
                        fail(QStringLiteral("\")\" expected"));
                }
            }
            // An aggregate runs over one value; Count alone counts the rows.
            if (isAggregate(node->name)) {
                if (node->args.size() > 1)
                    failAt(start, QStringLiteral("%1 takes one value").arg(node->name));
                else if (node->args.isEmpty()
                         && node->name.compare(u"count", Qt::CaseInsensitive) != 0)
                    failAt(start, QStringLiteral("%1 needs one value").arg(node->name));
            }
            return node;
        }
        fail(QStringLiteral("unexpected \"%1\"").arg(c));
        return node;
    }

    QString m_src;
    int m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isIntegral(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A whole number (or NULL, as 0) as a bigint; false when it lies outside one.
bool toBigint(const QVariant &v, qint64 *out)
{
    if ((v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong)
        && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        return false;
    *out = isNull(v) ? 0 : v.toLongLong();
    return true;
}

bool isDateLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

int compareValues(const QVariant &a, const QVariant &b)
{
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateLike(a) && isDateLike(b)) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

int tableIndex(const EvalScope &scope, const QString &name)
{
    if (!scope.tables)
        return -1;
    for (int i = 0; i < scope.tables->size(); ++i) {
        if (scope.tables->at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The dataset an aggregate runs over: the first dataset named in its argument.
QString firstDataset(const Expression::Node &node)
{
    if (node.kind == Expression::Node::Field)
        return node.dataset;
    for (const NodePtr &arg : node.args) {
        const QString name = firstDataset(*arg);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QVariant eval(const Expression::Node &node, const EvalScope &scope, QString *error);

QVariant aggregate(const Expression::Node &node, const QString &fn, const EvalScope &scope,
                   QString *error)
{
    if (node.args.size() > 1) {
        *error = QStringLiteral("%1 takes one value").arg(node.name);
        return {};
    }
    if (node.args.isEmpty() && fn != u"count") {
        *error = QStringLiteral("%1 needs one value").arg(node.name);
        return {};
    }
    if (!scope.tables)
        return {};
    int table = scope.mainTable;
    int from = scope.scopeFrom;
    int to = scope.scopeTo;
    if (!node.args.isEmpty()) {
        const QString dataset = firstDataset(*node.args.first());
        if (!dataset.isEmpty()) {
            table = tableIndex(scope, dataset);
            if (table < 0) {
                *error = QStringLiteral("Unknown dataset %1").arg(dataset);
                return {};
            }
        }
    }
    if (table != scope.mainTable) {
        from = 0;
        to = table < scope.tables->size() ? int(scope.tables->at(table).rows.size()) - 1 : -1;
    }
    if (fn == u"count" && node.args.isEmpty())
        return qlonglong(qMax(0, to - from + 1));

    qlonglong count = 0;
    double sum = 0;
    qint64 wholeSum = 0;
    bool integral = true;
    bool overflow = false;
    QVariant best;
    EvalScope inner = scope;
    for (int r = from; r <= to; ++r) {
        if (table == scope.mainTable)
            inner.row = r;
        else
            inner.rowOf.insert(table, r);
        const QVariant v = eval(*node.args.first(), inner, error);
        if (!error->isEmpty())
            return {};
        if (isNull(v))
            continue;
        ++count;
        if (fn == u"sum" || fn == u"avg") {
            qint64 whole = 0;
            integral = integral && isIntegral(v);
            if (integral)
                overflow = overflow || !toBigint(v, &whole)
                           || __builtin_add_overflow(wholeSum, whole, &wholeSum);
            sum += v.toDouble();
        } else if (fn == u"min" || fn == u"max") {
            if (!best.isValid()) {
                best = v;
            } else {
                const int c = compareValues(v, best);
                if ((fn == u"min" && c < 0) || (fn == u"max" && c > 0))
                    best = v;
            }
        }
    }
    if (fn == u"count")
        return count;
    if (fn == u"sum" && integral && overflow) {
        *error = kBigintOverflow;
        return {};
    }
    if (fn == u"sum")
        return integral ? QVariant(qlonglong(wholeSum)) : QVariant(sum);
    if (fn == u"avg")
        return count ? QVariant(sum / double(count)) : QVariant();
    return best;
}

QVariant eval(const Expression::Node &node, const EvalScope &scope, QString *error)
{
    switch (node.kind) {
    case Expression::Node::Literal:
        return node.value;
    case Expression::Node::Field: {
        int table = scope.mainTable;
        if (!node.dataset.isEmpty()) {
            table = tableIndex(scope, node.dataset);
            if (table < 0) {
                *error = QStringLiteral("Unknown dataset %1").arg(node.dataset);
                return {};
            }
        }
        if (!scope.tables || table >= scope.tables->size()) {
            *error = QStringLiteral("Unknown field [%1]").arg(node.name);
            return {};
        }
        const DataTable &data = scope.tables->at(table);
        const int column = data.columnIndex(node.name);
        if (column < 0) {
            *error = QStringLiteral("Unknown field [%1]").arg(
                node.dataset.isEmpty() ? node.name : node.dataset + u'.' + node.name);
            return {};
        }
        const int row = table == scope.mainTable ? scope.row : scope.rowOf.value(table, 0);
        if (row < 0 || row >= data.rows.size())
            return {};
        return data.rows.at(row).value(column);
    }
    case Expression::Node::Negate: {
        const QVariant v = eval(*node.args.first(), scope, error);
        if (!error->isEmpty())
            return {};
        if (isIntegral(v)) {
            qint64 x = 0;
            if (!toBigint(v, &x) || x == std::numeric_limits<qint64>::min()) {
                *error = kBigintOverflow;
                return {};
            }
            return qlonglong(-x);
        }
        return isNull(v) ? QVariant() : QVariant(-v.toDouble());
    }
    case Expression::Node::Binary: {
        const QVariant a = eval(*node.args.at(0), scope, error);
        if (!error->isEmpty())
            return {};
        const QVariant b = eval(*node.args.at(1), scope, error);
        if (!error->isEmpty())
            return {};
        const bool numeric = (isNumber(a) || isNull(a)) && (isNumber(b) || isNull(b));
        if (node.op == u'&' || (node.op == u'+' && !numeric))
            return a.toString() + b.toString();
        if (!numeric) {
            *error = QStringLiteral("\"%1\" needs numbers").arg(node.op);
            return {};
        }
        const bool integral = (isIntegral(a) || isNull(a)) && (isIntegral(b) || isNull(b));
        if (node.op == u'/') {
            if (b.toDouble() == 0)
                return {}; // prints empty rather than inf
            return a.toDouble() / b.toDouble();
        }
        if (integral) {
            qint64 x = 0;
            qint64 y = 0;
            qint64 r = 0;
            const bool outside = !toBigint(a, &x) || !toBigint(b, &y)
                                 || (node.op == u'+'   ? __builtin_add_overflow(x, y, &r)
                                     : node.op == u'-' ? __builtin_sub_overflow(x, y, &r)
                                                       : __builtin_mul_overflow(x, y, &r));
            if (outside) {
                *error = kBigintOverflow;
                return {};
            }
            return qlonglong(r);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return node.op == u'+' ? x + y : (node.op == u'-' ? x - y : x * y);
    }
    case Expression::Node::Call: {
        const QString fn = node.name.toLower();
        if (fn == u"sum" || fn == u"count" || fn == u"avg" || fn == u"min" || fn == u"max")
            return aggregate(node, fn, scope, error);
        QVariantList args;
        for (const NodePtr &arg : node.args) {
            args.append(eval(*arg, scope, error));
            if (!error->isEmpty())
                return {};
        }
        QString callError;
        const QVariant result = FunctionRegistry::instance().call(node.name, args, &callError);
        if (!callError.isEmpty())
            *error = callError;
        return result;
    }
    }
    return {};
}

} // namespace

Expression::~Expression() = default;

std::shared_ptr<const Expression> Expression::parse(const QString &source, QString *error)
{
    if (source.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("empty expression");
        return nullptr;
    }
    if (source.size() > 10000) {
        // Long chains nest as deeply as they are long; no report needs one this size.
        if (error)
            *error = QStringLiteral("expression longer than 10000 characters");
        return nullptr;
    }
    Parser parser(source);
    NodePtr root = parser.parseAll(error);
    if (!root)
        return nullptr;
    std::shared_ptr<Expression> result(new Expression);
    result->m_source = source;
    result->m_root = root;
    return result;
}

std::shared_ptr<const Expression> Expression::field(const QString &reference)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Field;
    const int dot = reference.indexOf(u'.');
    if (dot > 0) {
        node->dataset = reference.left(dot).trimmed();
        node->name = reference.mid(dot + 1).trimmed();
    } else {
        node->name = reference.trimmed();
    }
    std::shared_ptr<Expression> result(new Expression);
    result->m_source = u'[' + reference + u']';
    result->m_root = node;
    return result;
}

std::shared_ptr<const Expression> Expression::literal(const QString &text)
{
    auto node = std::make_shared<Node>();
    node->value = text;
    std::shared_ptr<Expression> result(new Expression);
    result->m_source = text;
    result->m_root = node;
    return result;
}

QVariant Expression::evaluate(const EvalScope &scope, QString *error) const
{
    QString local;
    QString *err = error ? error : &local;
    err->clear();
    const QVariant v = eval(*m_root, scope, err);
    return err->isEmpty() ? v : QVariant();
}

namespace {

QString plainText(const QVariant &value)
{
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(value.toDouble(), 'f', 6);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s == u"-0" ? QStringLiteral("0") : s;
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    case QMetaType::QByteArray:
        return {}; // a blob has no printable form
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString formatNumber(double d, const QString &core)
{
    const int dot = core.indexOf(u'.');
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
    const int minInt = int(intPart.count(u'0'));
    const bool group = intPart.contains(u',');
    const int minDec = int(fracPart.count(u'0'));
    const int maxDec = int(fracPart.size());

    const bool negative = d < 0;
    QString s = QString::number(std::fabs(d), 'f', maxDec);
    QString ip = s.section(u'.', 0, 0);
    QString fp = maxDec > 0 ? s.section(u'.', 1, 1) : QString();
    while (fp.size() > minDec && fp.endsWith(u'0'))
        fp.chop(1);
    if (ip == u"0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(u'0');
    if (group) {
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, u',');
    }
    QString result = fp.isEmpty() ? ip : ip + u'.' + fp;
    if (result.isEmpty())
        result = QStringLiteral("0");
    const bool allZero = !result.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative && !allZero) ? u'-' + result : result;
}

} // namespace

QString formatValue(const QVariant &value, const QString &format)
{
    if (format.isEmpty() || isNull(value))
        return plainText(value);

    if (format.contains(QStringLiteral("%1")))
        return QString(format).replace(QStringLiteral("%1"), plainText(value));

    if (isDateLike(value)) {
        return value.typeId() == QMetaType::QDate ? value.toDate().toString(format)
                                                  : value.toDateTime().toString(format);
    }

    static const QRegularExpression numberPattern(
        QStringLiteral("^([^#0,.]*)([#0,]*(?:\\.[#0]*)?)(.*)$"));
    const QRegularExpressionMatch m = numberPattern.match(format);
    const QString core = m.captured(2);
    if (m.hasMatch() && (core.contains(u'0') || core.contains(u'#'))) {
        bool ok = isNumber(value);
        double d = value.toDouble();
        if (!ok && value.typeId() == QMetaType::QString)
            d = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            const QString number = formatNumber(d, core);
            if (number.startsWith(u'-'))
                return u'-' + m.captured(1) + number.mid(1) + m.captured(3);
            return m.captured(1) + number + m.captured(3);
        }
    }

    // Dates kept as text ("2026/01/31", ISO) still take a date pattern.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd hh:mm:ss"));
        QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
        static const QRegularExpression dateLetters(QStringLiteral("[yMdhHms]"));
        if (format.contains(dateLetters)) {
            if (dt.isValid())
                return dt.toString(format);
            if (date.isValid())
                return date.toString(format);
        }
    }
    return plainText(value);
}

} // namespace crv::report
