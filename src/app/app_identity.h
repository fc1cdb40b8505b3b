#pragma once

#include <QByteArray>
#include <QString>

inline const QString APP_NAME = QStringLiteral("Brelvik Tessellar");
inline const QString APP_VERSION = QStringLiteral("3.1.8");
inline const QString RELEASE_CHANNEL = QStringLiteral("Commercial Release");
inline const QString APP_TITLE =
    QStringLiteral("%1 v%2 - %3 - Brelvik").arg(APP_NAME, APP_VERSION, RELEASE_CHANNEL);
// Every web request the workbench makes says who asks.
inline const QByteArray APP_USER_AGENT = (APP_NAME + QLatin1Char('/') + APP_VERSION).toUtf8();

// The maker's web addresses, kept together so that a change of host is one edit.
inline const QString MAKER_DOMAIN = QStringLiteral("www.brelvik.com"); // as the about texts show it
inline const QString MAKER_SITE = QStringLiteral("https://") + MAKER_DOMAIN;
inline const QString CONTACT_URL = MAKER_SITE + QStringLiteral("/contact");
inline const QString UPDATE_URL = MAKER_SITE + QStringLiteral("/");
inline const QString ONLINE_EXAMPLES_URL = MAKER_SITE + QStringLiteral("/Tessellar/examples.html");
inline const QString PUBLIC_PACKAGE_INDEX_URL = QStringLiteral("https://pypi.org/simple");

// The switch that makes the packaged executable run one script and exit.
inline const QString SCRIPT_RUNNER_SWITCH = QStringLiteral("--brelvik-run-script");
