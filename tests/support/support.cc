namespace sorvane::testing {}
