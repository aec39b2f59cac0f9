// Unit tests of the moped classes: what main's single pass through them cannot show.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "motocicleta.h"

namespace {

// A moped with the program's start values, std::cin fed from a string and std::cout collected,
// for the length of one test.
class Motocicleta : public ::testing::Test {
  protected:
    void SetUp() override {
        cin_original = std::cin.rdbuf(entrada.rdbuf());
        cout_original = std::cout.rdbuf(salida.rdbuf());
        moto.iniciar(2, 20, 2, 96.5F);
    }

    void TearDown() override {
        std::cin.rdbuf(cin_original);
        std::cin.clear();
        std::cout.rdbuf(cout_original);
    }

    void responder(const std::string &texto) { entrada.str(texto); }

    motocicleta moto;
    std::ostringstream salida;

  private:
    std::istringstream entrada;
    std::streambuf *cin_original = nullptr;
    std::streambuf *cout_original = nullptr;
};

TEST_F(Motocicleta, IniciarStoresEachArgumentInItsOwnField) {
    moto.iniciar(3, 30, 4, 100.25F);
    responder("g\n");
    EXPECT_EQ(moto.ob_pasajeros(), 3);
    EXPECT_EQ(moto.ob_combustible(), 50);
    EXPECT_EQ(moto.ob_ruedas(), 4);
    EXPECT_FLOAT_EQ(moto.ob_peso(), 100.25F);
}

TEST_F(Motocicleta, ObPasajerosAsksOnItsOwnLine) {
    responder("x\n");
    moto.ob_pasajeros();
    EXPECT_EQ(salida.str(), "\nQue tipo de moto es ?\nGrande: Pulse G - Chica: Pulse C\\n");
}

TEST_F(Motocicleta, EveryCallAsksAgainAndAdjustsAgain) {
    moto.iniciar(5, 20, 2, 96.5F);
    responder("c\nC\ng\n");
    EXPECT_EQ(moto.ob_pasajeros(), 4);
    EXPECT_EQ(moto.ob_pasajeros(), 3);
    EXPECT_EQ(moto.ob_pasajeros(), 3);
}

TEST_F(Motocicleta, FuelForALargeMopedGrowsByTwentyOnEveryCall) {
    responder("G\n");
    moto.ob_pasajeros();
    EXPECT_EQ(moto.ob_combustible(), 40);
    EXPECT_EQ(moto.ob_combustible(), 60);
}

TEST_F(Motocicleta, FuelForASmallMopedIsAlwaysTwenty) {
    moto.iniciar(2, 75, 2, 96.5F);
    responder("c\n");
    moto.ob_pasajeros();
    EXPECT_EQ(moto.ob_combustible(), 20);
    EXPECT_EQ(moto.ob_combustible(), 20);
}

TEST_F(Motocicleta, FuelFollowsTheLatestAnswer) {
    responder("c\ng\n");
    moto.ob_pasajeros();
    moto.ob_pasajeros();
    EXPECT_EQ(moto.ob_combustible(), 40);
}

TEST_F(Motocicleta, NoAnswerAtAllChangesNothing) {
    responder("");
    EXPECT_EQ(moto.ob_pasajeros(), 2);
    EXPECT_EQ(moto.ob_combustible(), 20);
}

TEST_F(Motocicleta, FuelBeforeAnyQuestionChangesNothing) {
    EXPECT_EQ(moto.ob_combustible(), 20);
}

} // namespace
