#include "ui/words/records.hpp"

#include <QJSValue>
#include <QMetaProperty>
#include <QObject>
#include <QVariantMap>

#include <cmath>
#include <string>

namespace tarnik::ui {

int case_of(double x) {
    if (!std::isfinite(x))
        return no_case;
    const double r = std::round(x);
    if (std::fabs(x - r) >= 1e-6 || r < -2147483647.0 || r > 2147483647.0)
        return no_case;
    return static_cast<int>(r);
}

int clamp_int(double x) {
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(x);
}

namespace {

QVariant unwrap(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return v.value<QJSValue>().toVariant();
    return v;
}

QVariant field_of(const QVariant& record, const char* name) {
    const QMetaType type = record.metaType();
    if (type == QMetaType::fromType<QVariantMap>())
        return unwrap(record.toMap().value(QString::fromLatin1(name)));
    if (type == QMetaType::fromType<QVariantHash>())
        return unwrap(record.toHash().value(QString::fromLatin1(name)));
    if (type.flags() & QMetaType::PointerToQObject) {
        const QObject* obj = record.value<QObject*>();
        return obj ? unwrap(obj->property(name)) : QVariant();
    }
    if ((type.flags() & QMetaType::IsGadget) && type.metaObject()) {
        const QMetaObject* mo = type.metaObject();
        const int index = mo->indexOfProperty(name);
        if (index < 0)
            return {};
        return unwrap(mo->property(index).readOnGadget(record.constData()));
    }
    return {};
}

} // namespace

RecordReader::RecordReader(const QVariant& record) : record_(unwrap(record)) {}

QVariant RecordReader::value(const char* name) const {
    return field_of(record_, name);
}

int RecordReader::whole(const char* name, int fallback) const {
    const QVariant v = value(name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? clamp_int(d) : fallback;
}

int RecordReader::selector(const char* name, int fallback) const {
    const QVariant v = value(name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? case_of(d) : fallback;
}

bool RecordReader::flag(const char* name, bool fallback) const {
    const QVariant v = value(name);
    return v.isValid() ? v.toBool() : fallback;
}

float RecordReader::real(const char* name, float fallback) const {
    const QVariant v = value(name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? static_cast<float>(d) : fallback;
}

QString RecordReader::text(const char* name) const {
    return value(name).toString();
}

CalendarDate RecordReader::date(const char* name) const {
    const QVariant nested = value(name);
    if (nested.isValid())
        return calendar_date_from(nested);
    // A record the bridge posts (modRow) carries a date as three fields of
    // its own: installed_date_day, installed_date_month, installed_date_year.
    const std::string prefix(name);
    return {whole((prefix + "_day").c_str()), whole((prefix + "_month").c_str()),
            whole((prefix + "_year").c_str())};
}

CalendarDate calendar_date_from(const QVariant& v) {
    const RecordReader r(v);
    return {r.whole("day"), r.whole("month"), r.whole("year")};
}

ServerRowFields server_row_from(const QVariant& v) {
    const RecordReader r(v);
    ServerRowFields f;
    f.state = r.selector("state");
    f.answered = r.flag("answered");
    f.last_answer = r.whole("last_answer");
    f.has_values = r.flag("has_values");
    f.last_refresh = r.whole("last_refresh");
    f.game_minute_at_reading = r.whole("game_minute_at_reading", -1);
    f.reading_time = r.whole("reading_time");
    f.time_acceleration = r.real("time_acceleration", 1.0f);
    f.night_acceleration = r.real("night_acceleration", 1.0f);
    f.next_reboot = r.whole("next_reboot", -1);
    f.reboot_interval = r.whole("reboot_interval");
    return f;
}

LaunchStatusFields launch_status_from(const QVariant& v) {
    const RecordReader r(v);
    return {r.selector("phase"), r.whole("downloaded"), r.whole("mods_total"), r.whole("percent")};
}

FindingFields finding_from(const QVariant& v) {
    const RecordReader r(v);
    FindingFields f;
    f.kind = r.selector("kind");
    f.subject = r.text("subject");
    f.detail = r.text("detail");
    f.number = r.whole("number");
    f.limit = r.whole("limit");
    f.queue = r.whole("queue");
    return f;
}

StatusBarFields status_bar_from(const QVariant& v) {
    const RecordReader r(v);
    StatusBarFields f;
    f.phase = r.selector("phase");
    f.steam_wait = r.selector("steam_wait");
    f.current_index = r.whole("current_index");
    f.percent = r.whole("percent");
    f.current_name = r.text("current_name");
    f.updated_count = r.whole("updated_count");
    f.failed_count = r.whole("failed_count");
    f.total = r.whole("total");
    f.fix_subject = r.text("fix_subject");
    f.finished_note = r.text("finished_note");
    f.no_subject = r.flag("no_subject");
    return f;
}

ModRowFields mod_row_from(const QVariant& v) {
    const RecordReader r(v);
    ModRowFields f;
    f.state = r.selector("state");
    f.installed = r.flag("installed");
    f.detail = r.text("detail");
    f.installed_date = r.date("installed_date");
    f.days_since_used = r.whole("days_since_used", -1);
    f.need = r.selector("need");
    f.need_count = r.whole("need_count");
    f.workshop_date = r.date("workshop_date");
    f.installed_date_known = r.flag("installed_date_known");
    return f;
}

SetupCheckFields setup_check_from(const QVariant& v) {
    const RecordReader r(v);
    SetupCheckFields f;
    f.title = r.text("title");
    f.detail = r.text("detail");
    f.kind = r.selector("kind");
    f.count = r.whole("count");
    f.name_count = r.whole("name_count");
    f.profile_count = r.whole("profile_count");
    f.state = r.selector("state");
    f.steam_state = r.selector("steam_state");
    return f;
}

} // namespace tarnik::ui
