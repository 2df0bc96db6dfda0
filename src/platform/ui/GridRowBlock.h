#pragma once

#include "platform/sql/Connection.h"

#include <QVariant>

#include <vector>

namespace crv::ui {

/// Rows packed by a background reader: per cell a tag byte, then an 8-byte integer, or a
/// 4-byte length and the UTF-8 bytes, or the 4-byte index of a value kept in others.
struct GridRowBlock
{
    enum Tag : char { Null, Int, Text, Other };

    int rows = 0;
    int columns = 0;
    std::vector<char> bytes;
    std::vector<QVariant> others;

    void add(const crv::sql::RowView &row)
    {
        using Type = crv::sql::RowView::Type;
        for (int i = 0; i < columns; ++i) {
            if (i >= row.columnCount()) {
                bytes.push_back(Null);
                continue;
            }
            switch (row.type(i)) {
            case Type::Null:
                bytes.push_back(Null);
                break;
            case Type::Integer: {
                const qint64 n = row.toInt64(i);
                bytes.push_back(Int);
                put(&n, sizeof n);
                break;
            }
            case Type::Text: {
                const QByteArrayView text = row.text(i);
                const quint32 n = quint32(text.size());
                bytes.push_back(Text);
                put(&n, sizeof n);
                put(text.data(), size_t(n));
                break;
            }
            default: {
                const quint32 n = quint32(others.size());
                others.push_back(row.value(i));
                bytes.push_back(Other);
                put(&n, sizeof n);
                break;
            }
            }
        }
        ++rows;
    }

private:
    void put(const void *p, size_t n)
    {
        const auto *c = static_cast<const char *>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
};

} // namespace crv::ui
