#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace crv::report {

enum class ValueType { String, Integer, Double, Currency, Boolean, Date, DateTime };

struct FunctionParam
{
    QString name;
    ValueType type = ValueType::String;
};

/// One function a report template may call by name.
struct ReportFunction
{
    QString name;
    QString category;     ///< e.g. "Corvane Functions"
    QString declaration;  ///< the signature text shown to report writers
    QList<FunctionParam> params;
    ValueType resultType = ValueType::String;
    std::function<QVariant(const QVariantList &args)> execute;
};

/// Registry of report functions; names are case-insensitive.
class FunctionRegistry
{
public:
    static FunctionRegistry &instance();

    void add(const ReportFunction &function);
    const ReportFunction *find(const QString &name) const;
    QStringList names() const;
    /// Calls a function by name; invalid QVariant and *error set when unknown or it throws.
    QVariant call(const QString &name, const QVariantList &args, QString *error = nullptr) const;

private:
    QList<ReportFunction> m_functions;
};

} // namespace crv::report
