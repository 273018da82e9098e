#pragma once

class QCoreApplication;
class QQmlApplicationEngine;

// Adds every font under ":/fonts" to the application font database.
void loadBundledFonts();

// Creates the back-end objects as children of app, wires them to each other and publishes them
// to the scene, then registers the scene's types.
void setupBackend(QCoreApplication& app, QQmlApplicationEngine& engine);

// Registers the types that scene documents import.
void registerSceneTypes();
