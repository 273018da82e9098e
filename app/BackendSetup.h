#pragma once

class QCoreApplication;
class QQmlApplicationEngine;

// Adds every font under ":/fonts" to the application font database.
void loadBundledFonts();

// Creates the back-end objects as children of app, wires them to each other and publishes them
// to the scene, then registers the types that scene documents instantiate.
void setupBackend(QCoreApplication& app, QQmlApplicationEngine& engine);
