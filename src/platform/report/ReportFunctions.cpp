#include "platform/report/ReportFunctions.h"

#include <exception>

namespace crv::report {

FunctionRegistry &FunctionRegistry::instance()
{
    static FunctionRegistry registry;
    return registry;
}

void FunctionRegistry::add(const ReportFunction &function)
{
    // Registering a name again replaces the earlier entry, so start-up code may run twice safely.
    for (ReportFunction &existing : m_functions) {
        if (existing.name.compare(function.name, Qt::CaseInsensitive) == 0) {
            existing = function;
            return;
        }
    }
    m_functions.append(function);
}

const ReportFunction *FunctionRegistry::find(const QString &name) const
{
    for (const ReportFunction &function : m_functions) {
        if (function.name.compare(name, Qt::CaseInsensitive) == 0)
            return &function;
    }
    return nullptr;
}

QStringList FunctionRegistry::names() const
{
    QStringList result;
    result.reserve(m_functions.size());
    for (const ReportFunction &function : m_functions)
        result.append(function.name);
    return result;
}

QVariant FunctionRegistry::call(const QString &name, const QVariantList &args,
                                QString *error) const
{
    if (error)
        error->clear();
    const ReportFunction *function = find(name);
    if (!function) {
        if (error)
            *error = QStringLiteral("Unknown function %1").arg(name);
        return {};
    }
    if (!function->execute) {
        if (error)
            *error = QStringLiteral("Function %1 has no implementation").arg(function->name);
        return {};
    }
    try {
        return function->execute(args);
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(function->name,
                                                  QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (error)
            *error = QStringLiteral("%1 failed").arg(function->name);
    }
    return {};
}

} // namespace crv::report
