/*
 * Provides a small record class for trying out the store. Its descriptor ties column names to the
 * private members, make builds a filled record with a fresh id, and the RecordLoad constructor
 * gives a blank one whose id is still null. Members that may lack a value are optional; the others
 * have a value from the start.
 */
#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QUuid>
#include <optional>

// A record type made for engine tests: one field of each kind of column.
class Gadget final : public Record
{
public:
    // The argument is not read; its type alone keeps this public constructor apart from the
    // private default one.
    explicit Gadget(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor()
    {
        // Built on the first call and shared by all gadgets from then on, so the returned
        // reference stays valid. The pointers to private members can be taken because this is a
        // member function.
        static const RecordDescriptor descriptor = RecordType<Gadget>("Gadget")
                                                       .id(&Gadget::m_id)
                                                       .attribute("name", &Gadget::m_name)
                                                       .attribute("size", &Gadget::m_size)
                                                       .attribute("weight", &Gadget::m_weight)
                                                       .attribute("active", &Gadget::m_active)
                                                       .attribute("when", &Gadget::m_when)
                                                       .attribute("tag", &Gadget::m_tag)
                                                       .index({"name", "size"})
                                                       .build();
        return descriptor;
    }
    // Gives the same descriptor to code that holds no more than a Record.
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<Gadget> make(const QString &name, std::optional<qint64> size, std::optional<double> weight,
                                        bool active, std::optional<QDateTime> when, std::optional<QString> tag)
    {
        // std::make_shared could not reach the private constructor, hence the plain new.
        std::shared_ptr<Gadget> gadget(new Gadget);
        // Two gadgets made from equal values are still two different records.
        gadget->m_id = QUuid::createUuid();
        gadget->m_name = name;
        gadget->m_size = size;
        gadget->m_weight = weight;
        gadget->m_active = active;
        gadget->m_when = when;
        gadget->m_tag = tag;
        return gadget;
    }

    QUuid id() const { return m_id; }
    QString name() const { return m_name; }
    // Goes through the inherited assign, so that Record takes part in the change; make can write
    // members directly because its object is still new.
    void setName(const QString &name) { assign(m_name, name); }
    std::optional<qint64> size() const { return m_size; }

private:
    Gadget() = default;

    QUuid m_id;
    QString m_name;
    std::optional<qint64> m_size;
    std::optional<double> m_weight;
    bool m_active = false;
    std::optional<QDateTime> m_when;
    std::optional<QString> m_tag;
};
