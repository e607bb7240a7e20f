program CallsEvaluationOrder;
{ Functions that change the variables around them, where the order of
  evaluation shows: Free Pascal's order, operand by operand. }
var
  g, x: integer;
  r, y: real;
  b, bb: boolean;
  a: array[1..30] of integer;

function F(k: integer): integer;
begin
  write('f', k, ' ');
  g := g + 10;
  r := r + 10;
  b := not b;
  a[1] := a[1] + 10;
  F := k;
end;

function FR(k: real): real;
begin
  write('fr', k:0:0, ' ');
  g := g + 10;
  r := r + 10;
  a[1] := a[1] + 10;
  FR := k;
end;

function FB(k: boolean): boolean;
begin
  write('fb ');
  g := g + 10;
  b := not b;
  FB := k;
end;

procedure P(u, v, w: integer);
begin
  write('p ', u, ' ', v, ' ', w, ' ');
end;

procedure PV(var u: integer; v: integer);
begin
  write('pv ', u, ' ', v, ' ');
end;

procedure Reset;
var
  k: integer;
begin
  g := 1;
  r := 1;
  b := false;
  for k := 1 to 30 do
    a[k] := k;
end;

begin
  Reset; x := g + F(3); writeln(x);
  Reset; x := F(3) - g; writeln(x);
  Reset; x := g * F(3) + g; writeln(x);
  Reset; bb := g = F(1); writeln(bb);
  Reset; bb := g + 1 = F(2); writeln(bb);
  Reset; bb := a[1] < F(1); writeln(bb);
  Reset; bb := g = abs(F(1)); writeln(bb);
  Reset; x := g and F(3); writeln(x);
  Reset; x := g or (F(3) + 0); writeln(x);
  Reset; bb := b xor FB(true); writeln(bb);
  Reset; y := r + FR(3); writeln(y:0:1);
  Reset; y := g + FR(3); writeln(y:0:1);
  Reset; y := r * 2 + FR(3); writeln(y:0:1);
  Reset; y := sqrt(r) + FR(3); writeln(y:0:1);
  Reset; y := FR(1) + FR(2) * FR(3); writeln(y:0:1);
  Reset; y := FR(1) * FR(2) + FR(3); writeln(y:0:1);
  Reset; y := r / F(4); writeln(y:0:2);
  Reset; bb := r < FR(5); writeln(bb);
  Reset; P(F(1), g, F(2)); writeln;
  Reset; P(g + F(1), F(2) * g, g); writeln;
  Reset; PV(a[g], F(1)); writeln(g);
  Reset; PV(a[F(1)], F(2)); writeln(g);
  Reset; a[g] := g + F(1); writeln(a[1], ' ', a[11]);
  Reset; a[F(1)] := g; writeln(a[1]);
  Reset; inc(a[g], F(1)); writeln(a[1], ' ', a[11]);
  Reset; inc(a[F(1)], F(2)); writeln(a[1]);
  Reset; writeln(g:F(2), F(3):g, '|');
  Reset; writeln(r:F(9):F(2), '|');
  Reset; for x := g to F(3) + g do write(x, ' '); writeln;
  Reset; case g + F(1) of 2: writeln('two'); 12: writeln('twelve'); end;
end.
